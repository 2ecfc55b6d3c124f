// Replays every seed of the ICC fuzz target through the target's own check, so that the
// named-colour source is held to its rules in every test run, not only while fuzzing.

#include "icccheck.h"
#include "seedreplay.h"

int main()
{
    return replaySeeds(QStringLiteral(KALIDOR_ICC_SEEDS), checkIccReading);
}

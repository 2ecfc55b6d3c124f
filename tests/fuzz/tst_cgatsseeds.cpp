// Replays every seed of the CGATS fuzz target through the target's own check, so that the
// reader is held to its invariants in every test run, not only while fuzzing.

#include "cgatscheck.h"
#include "seedreplay.h"

int main()
{
    return replaySeeds(QStringLiteral(KALIDOR_CGATS_SEEDS), checkCgatsReading);
}

// Replays every seed of the Adobe Swatch Exchange fuzz target through the target's own check,
// so that the reader is held to it in every test run, not only while fuzzing.

#include "asecheck.h"
#include "seedreplay.h"

int main()
{
    return replaySeeds(QStringLiteral(KALIDOR_ASE_SEEDS), checkAseReading);
}

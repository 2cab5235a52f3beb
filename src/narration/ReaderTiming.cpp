/*
 * Decides whether the walk holds: unfinished speech first, uncapped by LongestWaitMs, then recent
 * questions.
 */
#include "ReaderTiming.h"

bool WalkWaitsForReader(const TReaderMoment &m)
{
    if (m.SayingFor > 0)
        return true;
    if (m.SinceAnnounced < 0 || m.SinceAnnounced >= LongestWaitMs)
        return false;
    return m.SinceAsked < 0 ? m.SinceAnnounced < AskWithinMs : m.SinceAsked < AskWithinMs;
}

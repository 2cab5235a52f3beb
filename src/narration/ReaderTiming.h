#pragma once
// How the walk keeps time with a screen reader that runs: when it waits between two steps.

#include <QtGlobal>

// The reader's questions about a text: the first within AskWithinMs of it, each next within
// AskWithinMs of the last; never waited for more than LongestWaitMs after the text.
constexpr qint64 AskWithinMs = 250;
constexpr qint64 LongestWaitMs = 2000;
// The longest a key moment holds the walk while a screen reader says it (the longest key text, a
// start with the unit and the band after it, takes some 7.5 s with Open JTalk).
constexpr qint64 MaxSayingHoldMs = 8000;

// Where a screen reader and the walk stand: milliseconds since the last text was announced and since
// the reader last asked about it (-1: not yet), and how long the key moment last said has yet to be
// said (0 or less: nothing).
struct TReaderMoment {
    qint64 SinceAnnounced = -1;
    qint64 SinceAsked = -1;
    qint64 SayingFor = 0;
};

// Whether the walk waits, between two steps, for a screen reader that runs: while it is still saying a
// key moment, and while it asks about the last text (answered at once then, where a step with its slide
// would keep each question waiting).
bool WalkWaitsForReader(const TReaderMoment &m);

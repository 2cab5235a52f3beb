#pragma once
// What a screen reader is told while the cursor walks, one short Japanese text at a time, each x said
// as a number alone (the walk goes along x): the start ("マイナス 4点ヨンイチニーゴー から始めます",
// -4.4125), each whole unit of x passed ("1 下り坂": whether F rises, falls or is flat), each turning
// point of F between two rests (where the slope changes sign, found by bisection on f), F coming back
// into the band and leaving it ahead, the pause, the continuation and the end. The texts are kept
// short, so that speech keeps pace with the walk; the full state is in the graph's description. Parts
// of one text are set apart by spaces, not "。" or "、", which speech-dispatcher would say as words.
//
// The start, the turning points, the pause, the continuation and the end are key moments: said at
// once. The rest is routine: said only once the voice is estimated to have finished the last text, and
// only when it will be over before the walk reaches a turning point or its end; otherwise left out (a
// whole unit may still be said at a later rest while the cursor is less than a unit past it, never
// later). A whole unit passed, or the band, at a rest with a key moment is said with it.
// Times are milliseconds of a monotonic clock; positions are world units.

#include "WalkSteps.h"

#include <QString>
#include <QtGlobal>

class TWalkNarrator {
public:
    // Roughly how long a voice takes to say `text`, in milliseconds, from the moment it is handed the
    // text to the end of its sound. Japanese is spoken at a steady rate of morae (kana): a kanji is
    // some two of them, a digit two or three ("なな", "に", with "じゅう" between), a Latin letter and
    // "=" four ("エックス", "イコール"); a space is a pause; a voice also takes a moment to begin and
    // to fall silent. Fitted to Debian's Japanese voice, Open JTalk, at its default rate (the slowest a
    // student would meet: 124 ms a mora, 0.5 s a pause, 1 s to make and end the sound, over the walk's
    // texts), then rounded up: it errs on the long side, by 0.03 to 0.9 s there, never short. A
    // faster voice finishes earlier.
    static qint64 SpeakingMs(const QString &text);
    static constexpr qint64 MsPerMora = 125;
    static constexpr qint64 PauseMs = 550;
    static constexpr qint64 StartMs = 1250;

    // The walk starts at `origin`, the left edge of the view; the first rest says so.
    void Start(double origin);
    // The cursor was put back at `origin` (the coefficients were applied): it walks from there.
    void Reset(double origin);
    // A reader began to listen while the walk was under way, the cursor at x: it is told what comes
    // from there, not what was walked before it listened.
    void JoinAt(double x);

    // The cursor came to rest at x, walking across `view` (it ends at the view's right edge).
    // Returns what to say, empty for nothing. With `routineHeld` (the student is pressing a button,
    // and the reader has already stopped speaking for it), routine is left out, so that nothing stands
    // before what the press will say.
    QString Rested(double x, const TViewBand &view, qint64 now, bool routineHeld = false);
    QString Paused(double x, qint64 now);
    QString Continued(double x, qint64 now);
    QString Ended(double x, qint64 now);

    // Whether the last text returned tells a key moment (the start, a turning point, the pause, the
    // continuation or the end) rather than only routine.
    bool LastWasKey() const { return LastKey; }
    // When the voice is estimated to finish what it has been given.
    qint64 VoiceFreeAt() const { return FVoiceFreeAt; }

    // x as the decimal it stands for: the origin plus a whole number of advances.
    double WalkX(double x) const;

private:
    QString Said(const QString &text, bool key, qint64 now);
    QString TurningPoints(long long from, long long to);
    bool HeardBeforeTurn(long long step, const TViewBand &view, qint64 speakingMs) const;
    // F turns between a and b, where f has opposite signs: a maximum when it rose before b.
    QString TurningPoint(double a, double b, bool maximum);
    // The last whole unit passed and not yet said, while the cursor (at x) is less than a unit past it.
    QString WholeUnit(long long to, double x);
    QString Number(double value, int maxDecimals = 6) const;

    double Origin = 0;
    long long RestStep = 0;    // advances from the origin to the last rest
    int LastSign = 0;          // the sign of f at the last point where it was not 0
    bool Starting = false;     // the next rest is the walk's first
    long long PendingUnit = 0; // a whole unit passed and not yet said
    bool UnitPending = false;
    double FirstTurnX = 0; // where the first turn of the last TurningPoints() lies, at most
    qint64 FVoiceFreeAt = 0;
    bool LastKey = false;
};

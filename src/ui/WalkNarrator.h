#pragma once
// What a screen reader is told while the cursor walks, one short Japanese text at a time: the start,
// each whole unit of x passed (x, F, the slope and whether F rises, falls or is flat), each turning
// point of F between two rests (where the slope changes sign and f crosses the x axis, found by
// bisection on f), F leaving the band and coming back, the pause, the continuation and the end.
// The start, the turning points, the pause, the continuation and the end are said at once; the rest
// is routine and waits until the last text has had time to be said (2 s, longer for a long text), so
// that it never cuts off a turning point. Times are milliseconds of a monotonic clock; positions are
// world units.

#include "AnimationCursor.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

class TWalkNarrator {
public:
    // The shortest time between a routine text and the one before it, and roughly how long a
    // synthesiser at a brisk rate, as screen reader users set it, takes for one character of Japanese.
    static constexpr qint64 RoutineGapMs = 2000;
    static constexpr qint64 SpeechMsPerCharacter = 60;

    // The walk starts at `origin`, the left edge of the view; the first rest says so.
    void Start(double origin);
    // The cursor was put back at `origin` (the coefficients were applied): it walks from there.
    void Reset(double origin);
    // A reader began to listen while the walk was under way, the cursor at x: it is told what comes
    // from there, not what was walked before it listened.
    void JoinAt(double x);

    // The cursor came to rest at c.CursorX; the band is |y| < band, the walk ends at viewRight.
    // Returns what to say, empty for nothing.
    QString Rested(const TAnimationCursor &c, double band, double viewRight, qint64 now);
    QString Paused(double x, qint64 now);
    QString Continued(double x, qint64 now);
    QString Ended(double x, qint64 now);

    // x as the decimal it stands for: the origin plus a whole number of advances of 0.1.
    double WalkX(double x) const;

private:
    QString Said(const QString &text, qint64 now);
    qint64 Gap() const;
    QString TurningPoints(long long from, long long to);
    // F turns between a and b, where f has opposite signs: a maximum when it rose before b.
    QString TurningPoint(double a, double b, bool maximum) const;
    QString WholeUnit(long long to, double x, qint64 now);
    QString Number(double value, int maxDecimals = 6) const;

    double Origin = 0;
    long long RestStep = 0;          // advances from the origin to the last rest
    int LastSign = 0;                // the sign of f at the last point where it was not 0
    bool Starting = false;           // the next rest is the walk's first
    long long PendingUnit = 0;       // a whole unit passed and not yet said
    bool UnitPending = false;
    qint64 LastSaid = -RoutineGapMs; // when the last text was said
    int LastLength = 0;              // and its length in characters
    QChar Separator = QLatin1Char('.');
};

// Walks the real window on Qt's Wayland platform, under a compositor started by scripts/wayland.sh
// (Weston, mutter or KWin), and reads in the compositor's protocol trace when each slide frame
// reached it.
//
//   slide_probe [--slides N] [--unsent] [--through-qt] [--on-window] [--check] [--screenshot FRAME FILE]
//   slide_probe --compare PICTURE PICTURE
//
// Before the first frame of each slide the probe sends a marker request of its own (a region with a
// rectangle at a fixed odd place), which names the slide and tells the probe's client apart in the
// trace; the slide's 39 frames are the next 39 commits of that client (where the trace names no
// client, as WAYLAND_DEBUG's does not: on the window's surface or one hung on it). Per slide it prints, in ms: the
// program's frame time (the 10 ms hold and the repaint, median), how many frames reached the
// compositor and how many on time (before the next frame was due: within 10 ms of the frame's own
// due time), how late they came (median, max), the largest gap between two frames reaching the
// compositor, how often Qt stalled waiting for the compositor to release a buffer, and the releases.
// --unsent leaves the frames in the send buffer after each repaint, as before the program sent them
// itself. --through-qt shows every frame through Qt's repaint of the window, as before the graph had
// a surface of its own. --check fails unless every slide frame reached the compositor as one commit
// on one surface (the graph's own, or the window's with --through-qt or --on-window: where the
// compositor scales the window by a factor that is not whole, the program's own choice), nothing of
// a frame was still waiting in the send buffer when the next frame began, no Qt event was delivered
// during a slide, and the graph's own surface was placed in the window before Run was pressed; the
// times are printed, never checked. --screenshot saves the compositor's picture of the window
// while frame FRAME (counted from 1 over the whole walk) is held. --compare counts the pixels in
// which two such pictures differ.

#include "MyImageU.h"
#include "VelkariU.h"
#include "WaylandDisplay.h"
#include "WaylandFrames.h"
#include "WaylandPictureSurface.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int FramesPerSlide = 39;
constexpr int FrameMs = 10;
constexpr int MarkerX = 0x7E1CA;   // the marker region's x: 516554
constexpr int WalkMarker = 999999; // the marker's y as Run is pressed
// What a slide should achieve on an unloaded machine.
constexpr int TargetOnTime = 37;
constexpr double TargetGapMs = 30;

double NowMs() // wall clock, as Weston stamps its log
{
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

struct Slide {
    std::vector<double> due; // client: when each frame's hold ended and its repaint began
    std::vector<int> unsent; // bytes of the previous frame still in the send buffer as a frame began
    int stalls = 0;          // Qt waited for the compositor to release a buffer
    int events = 0;          // Qt events delivered during the slide, the repaints' own aside
};

std::vector<Slide> Slides;
int FramesSeen = 0;
bool InSlide = false;

QtMessageHandler PreviousHandler = nullptr;
void CountStalls(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("stalling waiting for a buffer"))) {
        if (InSlide && !Slides.empty())
            ++Slides.back().stalls;
        return;
    }
    if (std::strcmp(context.category, "qt.qpa.wayland.backingstore") != 0 || type != QtDebugMsg)
        PreviousHandler(type, context, message);
}

class EventCounter : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A synchronous repaint sends the window an update request and the control a paint event
        // itself; anything else would come from the event queue.
        const QEvent::Type type = event->type();
        if (InSlide && type != QEvent::Paint && type != QEvent::UpdateRequest && !Slides.empty())
            ++Slides.back().events;
        return false;
    }
};

void *Native(const char *resource)
{
    return QGuiApplication::platformNativeInterface()->nativeResourceForIntegration(resource);
}

// A request nothing else sends: a region holding the rectangle (MarkerX, id, 1, 1).
void SendMarker(int id)
{
    auto *compositor = static_cast<wl_compositor *>(Native("compositor"));
    wl_region *region = wl_compositor_create_region(compositor);
    wl_region_add(region, MarkerX, id, 1, 1);
    wl_region_destroy(region);
}

struct Arrival {
    double ms;   // when the compositor logged it, wall clock
    int surface; // the wl_surface id
};

struct LogSlide {
    std::vector<Arrival> commits; // the client's commits after the slide's marker, at most 39
    int releases = 0;             // buffer releases sent to the client during those
};

// One protocol message as the compositor traced it.
struct Message {
    double ms = 0;  // wall clock
    QString client; // empty where the trace does not say (WAYLAND_DEBUG)
    bool event = false;
    QString iface;
    int id = 0;
    QString name;
    QString args;
};

// The compositor's trace: Weston's protocol log ("[date time][proto] client 0x… rq|ev iface@id.name(args)",
// Weston 14 with "(PID n) " before rq|ev, stamped to the millisecond in UTC) or libwayland's WAYLAND_DEBUG=server
// ("[ms.µs] iface@id.name(args)", iface#id since libwayland 1.23, " -> " before an event), which any compositor gives,
// stamped with the wall clock's microseconds modulo 2^32: placed within the 71 minutes before now.
std::vector<Message> ReadTrace(const QString &path)
{
    static const QRegularExpression weston(QStringLiteral(
        R"(^\[(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})\]\[proto\] client (\S+) (?:\(PID \d+\) )?(rq|ev) (\w+)@(\d+)\.(\w+)\((.*)\)$)"));
    static const QRegularExpression debug(
        QStringLiteral(R"(^\[\s*(\d+)\.(\d{3})\]\s+(-> )?(\w+)[@#](\d+)\.(\w+)\((.*)\)$)"));
    std::vector<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    const auto nowUs = uint64_t(NowMs() * 1000);
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(raw);
        Message m;
        if (const QRegularExpressionMatch w = weston.match(text); w.hasMatch()) {
            QDateTime at = QDateTime::fromString(w.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            at.setTimeZone(QTimeZone::utc());
            m = {double(at.toMSecsSinceEpoch()), w.captured(2), w.captured(3) == u"ev", w.captured(4),
                 w.captured(5).toInt(),          w.captured(6), w.captured(7)};
        } else if (const QRegularExpressionMatch d = debug.match(text); d.hasMatch()) {
            const auto stamp = uint32_t(d.captured(1).toULongLong() * 1000 + d.captured(2).toUInt());
            const uint32_t ago = uint32_t(nowUs) - stamp; // modulo 2^32
            m = {double(nowUs - ago) / 1000,
                 QString(),
                 d.capturedLength(3) > 0,
                 d.captured(4),
                 d.captured(5).toInt(),
                 d.captured(6),
                 d.captured(7)};
        } else {
            continue;
        }
        messages.push_back(std::move(m));
    }
    return messages;
}

// A surface of the probe's: where the trace names no client, the window's or one hung on it.
bool Ours(const Message &m, const QString &client, const std::vector<int> &surfaces)
{
    return !client.isEmpty() || std::find(surfaces.begin(), surfaces.end(), m.id) != surfaces.end();
}

// The slides as the compositor saw them: for each marker, the commits of the same client after it.
// `surfaces` gets the window's surface and the sub-surfaces hung on it.
std::map<int, LogSlide> ReadLog(const std::vector<Message> &trace, int lastMarker, int windowSurface, QString *client,
                                std::vector<int> *surfaces)
{
    static const QRegularExpression subsurface(
        QStringLiteral(R"(^new id wl_subsurface[@#]\d+, wl_surface[@#](\d+), wl_surface[@#](\d+)$)"));
    const QString marker = QStringLiteral("%1, ").arg(MarkerX);
    std::map<int, LogSlide> slides;
    LogSlide *current = nullptr;
    surfaces->assign(1, windowSurface);
    for (const Message &m : trace) {
        if (!m.event && m.iface == u"wl_region" && m.name == u"add" && m.args.startsWith(marker)) {
            *client = m.client;
            const int id = m.args.mid(marker.size()).section(QLatin1Char(','), 0, 0).toInt();
            current = id < lastMarker ? &slides[id] : nullptr;
            continue;
        }
        if (!m.event && m.iface == u"wl_subcompositor" && m.name == u"get_subsurface") {
            const QRegularExpressionMatch s = subsurface.match(m.args);
            if (s.hasMatch() && s.captured(2).toInt() == windowSurface)
                surfaces->push_back(s.captured(1).toInt());
            continue;
        }
        if (!current || m.client != *client)
            continue;
        if (!m.event && m.iface == u"wl_surface" && m.name == u"commit" && Ours(m, *client, *surfaces) &&
            current->commits.size() < FramesPerSlide)
            current->commits.push_back({m.ms, m.id});
        else if (m.event && m.iface == u"wl_buffer" && m.name == u"release" && current->commits.size() < FramesPerSlide)
            ++current->releases;
    }
    return slides;
}

// The compositor's picture of the graph as it stands, taken by the command scripts/wayland.sh names
// in VELKARI_SCREENSHOT (the compositor's own way) from the whole output while the program holds a
// frame (no Qt event is processed meanwhile); false when it could not be taken. Only the graph: the
// window's title bar follows the focus, a panel a clock.
bool TakeScreenshot(const QWidget &window, const QString &path)
{
    const QByteArray command = qgetenv("VELKARI_SCREENSHOT");
    if (command.isEmpty())
        return false;
    QTemporaryDir folder;
    const QByteArray whole = QDir(folder.path()).filePath(QStringLiteral("output.png")).toLocal8Bit();
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", (command + " \"$1\"").constData(), "sh", whole.constData(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    QImage shot;
    if (!shot.load(QString::fromLocal8Bit(whole)))
        return false;
    // The window is maximised (below Weston's panel): it spans the output's width and ends at its
    // bottom. Its width against the picture's gives the output's scale, whatever the compositor
    // calls a logical pixel of it (mutter's physical layout: a device pixel).
    const QWidget *graph = window.findChild<QWidget *>(QStringLiteral("Graph"));
    const QRect frame = window.windowHandle()->frameGeometry();
    const QMargins margins = window.windowHandle()->frameMargins();
    const QPoint at = QPoint(margins.left(), margins.top()) + graph->mapTo(&window, QPoint(0, 0)); // in the frame
    const qreal scale = qreal(shot.width()) / frame.width();
    const qreal left = at.x() * scale, top = shot.height() - (frame.height() - at.y()) * scale;
    // The device pixels that cover the graph.
    const QRect area(
        QPoint(int(std::floor(left)), int(std::floor(top))),
        QPoint(int(std::ceil(left + graph->width() * scale)) - 1, int(std::ceil(top + graph->height() * scale)) - 1));
    return shot.copy(area).save(path);
}

// Two pictures pixel for pixel: prints how many pixels differ and by how many levels at most (of any
// channel); 0 when they are the same, 1 when not, 2 when either cannot be read or the sizes differ.
int Compare(const QString &a, const QString &b)
{
    QImage one, two;
    if (!one.load(a) || !two.load(b)) {
        std::printf("cannot read %s or %s\n", qPrintable(a), qPrintable(b));
        return 2;
    }
    if (one.size() != two.size()) {
        std::printf("sizes differ: %dx%d and %dx%d\n", one.width(), one.height(), two.width(), two.height());
        return 2;
    }
    one = one.convertToFormat(QImage::Format_RGB32);
    two = two.convertToFormat(QImage::Format_RGB32);
    long differ = 0;
    int levels = 0;
    for (int y = 0; y < one.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(one.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(two.constScanLine(y));
        for (int x = 0; x < one.width(); ++x)
            if (p[x] != q[x]) {
                ++differ;
                levels = std::max({levels, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                   std::abs(qBlue(p[x]) - qBlue(q[x]))});
            }
    }
    std::printf("%ld of %lld pixels differ (by up to %d levels)\n", differ, qint64(one.width()) * one.height(), levels);
    return differ ? 1 : 0;
}

// Whether a sub-surface hung on the window was given its place before Run was pressed: it is then
// placed by a commit of the window before the walk's first frame, however late the compositor's
// frame callbacks come.
bool PlacedBeforeWalk(const std::vector<Message> &trace, int windowSurface)
{
    static const QRegularExpression subsurface(
        QStringLiteral(R"(^new id wl_subsurface[@#](\d+), wl_surface[@#]\d+, wl_surface[@#](\d+)$)"));
    const QString walk = QStringLiteral("%1, %2, ").arg(MarkerX).arg(WalkMarker);
    std::vector<int> ours;
    for (const Message &m : trace) {
        if (m.event)
            continue;
        if (m.iface == u"wl_region" && m.name == u"add" && m.args.startsWith(walk))
            return false;
        if (m.iface == u"wl_subcompositor" && m.name == u"get_subsurface") {
            const QRegularExpressionMatch s = subsurface.match(m.args);
            if (s.hasMatch() && s.captured(2).toInt() == windowSurface)
                ours.push_back(s.captured(1).toInt());
        } else if (m.iface == u"wl_subsurface" && m.name == u"set_position" &&
                   std::find(ours.begin(), ours.end(), m.id) != ours.end()) {
            return true;
        }
    }
    return false;
}

// Qt 6.4 takes a window whose frame callback is 100 ms late for hidden and holds its repaints back
// until the callback comes. Under a compositor drawing with llvmpipe on a loaded machine the window's
// first frames can keep it hidden past any fixed settling time, and a slide begun then reaches the
// compositor as one commit at its end. True once the window has stayed exposed for 300 ms.
bool WaitUntilSettled(const QWindow &window)
{
    QElapsedTimer waited, exposed;
    waited.start();
    while (waited.elapsed() < 20000) {
        if (!window.isExposed())
            exposed.invalidate();
        else if (!exposed.isValid())
            exposed.start();
        else if (exposed.elapsed() >= 300)
            return true;
        QTest::qWait(20);
    }
    return false;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct TOptions {
    int Slides = 1;
    bool Check = false;
    bool Unsent = false;
    bool ThroughQt = false;
    bool OnWindow = false; // the frames are expected on the window's surface
    int ShotFrame = 0;
    QString ShotPath;
};

// False, with the usage printed, on an option it does not know.
bool ParseOptions(int argc, char **argv, TOptions *o)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--slides") && i + 1 < argc)
            o->Slides = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--check"))
            o->Check = true;
        else if (!std::strcmp(argv[i], "--unsent"))
            o->Unsent = true;
        else if (!std::strcmp(argv[i], "--through-qt"))
            o->ThroughQt = o->OnWindow = true;
        else if (!std::strcmp(argv[i], "--on-window"))
            o->OnWindow = true;
        else if (!std::strcmp(argv[i], "--screenshot") && i + 2 < argc) {
            o->ShotFrame = std::max(1, std::atoi(argv[++i]));
            o->ShotPath = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(
                stderr,
                "usage: %s [--slides N] [--unsent] [--through-qt] [--on-window] [--check] [--screenshot FRAME FILE]\n"
                "       %s --compare PICTURE PICTURE\n",
                argv[0], argv[0]);
            return false;
        }
    }
    return true;
}

// Each frame's hold, as the walk asks for it: opens a slide (its marker first) at every 39th frame,
// notes what the last repaint left unsent, takes the screenshot at its frame, and holds.
void MeasureFrames(TFormMain &form, const TOptions &o, wl_display *display)
{
    form.SetFrameWait([&form, o, display](int ms) {
        if (FramesSeen % FramesPerSlide == 0) {
            Slides.emplace_back();
            InSlide = true;
            SendMarker(int(Slides.size()) - 1);
        }
        Slide &s = Slides.back();
        if (o.Check && !o.Unsent) // what the last repaint left unsent; 0 once it sent its frame itself
            s.unsent.push_back(FramesSeen % FramesPerSlide ? wl_display_flush(display) : 0);
        if (FramesSeen + 1 == o.ShotFrame && !TakeScreenshot(form, o.ShotPath))
            std::fprintf(stderr, "slide_probe: no screenshot at frame %d\n", o.ShotFrame);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {}
        s.due.push_back(NowMs());
        if (++FramesSeen % FramesPerSlide == 0)
            InSlide = false;
    });
}

// Presses Run and waits for `slides` slides (or the walk's end), then stops the walk; the number of
// whole slides played.
int Walk(TFormMain &form, int slides, bool *walked)
{
    auto *run = form.findChild<QPushButton *>(QStringLiteral("ButtonBegin"));
    auto *stop = form.findChild<QPushButton *>(QStringLiteral("ButtonStop"));
    SendMarker(WalkMarker);
    QTest::mouseClick(run, Qt::LeftButton);
    *walked = QTest::qWaitFor([&] { return FramesSeen >= slides * FramesPerSlide || !stop->isEnabled(); }, 60000);
    InSlide = false;
    if (stop->isEnabled() && stop->text() == QStringLiteral("停　止"))
        QTest::mouseClick(stop, Qt::LeftButton);
    const int played = FramesSeen / FramesPerSlide;
    Slides.resize(played);
    return played;
}

// A last marker, then waits until the compositor has traced it: everything before it is in the trace.
bool WaitForTrace(wl_display *display, const QString &tracePath, int lastMarker)
{
    SendMarker(lastMarker);
    const QByteArray last = QStringLiteral("(%1, %2, 1, 1)").arg(MarkerX).arg(lastMarker).toUtf8();
    return QTest::qWaitFor(
        [&] {
            wl_display_flush(display);
            QFile file(tracePath);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains(last);
        },
        10000);
}

using Fail = std::function<void(const QString &)>;

// Each slide as the program held it and as the compositor saw it: the table's row, and with
// --check its faults.
struct SlideFigures {
    int onTime = 0;
    double gap = 0;
    bool met = false;
};

SlideFigures ReportSlide(int k, const Slide &s, const LogSlide &l, int windowSurface, const TOptions &o,
                         const Fail &fail)
{
    SlideFigures f;
    const int reached = int(l.commits.size());
    std::vector<double> lateness;
    for (int i = 0; i < reached && i < int(s.due.size()); ++i) {
        const double late = l.commits[i].ms - s.due[i]; // the stamp is the whole millisecond
        lateness.push_back(std::max(0.0, late));
        f.onTime += late < FrameMs;
        if (i > 0)
            f.gap = std::max(f.gap, l.commits[i].ms - l.commits[i - 1].ms);
    }
    f.met = reached == FramesPerSlide && f.onTime >= TargetOnTime && f.gap <= TargetGapMs;
    std::vector<double> periods; // the program's own pace: hold and repaint
    for (size_t i = 1; i < s.due.size(); ++i)
        periods.push_back(s.due[i] - s.due[i - 1]);
    std::printf("| %d | %.1f | %d | %d | %.0f | %.0f | %.0f | %d | %d |\n", k + 1, Median(periods), reached, f.onTime,
                Median(lateness), lateness.empty() ? 0.0 : *std::max_element(lateness.begin(), lateness.end()), f.gap,
                s.stalls, l.releases);
    if (!o.Check)
        return f;
    if (reached != FramesPerSlide)
        fail(QStringLiteral("slide %1: %2 of %3 frames reached the compositor")
                 .arg(k + 1)
                 .arg(reached)
                 .arg(FramesPerSlide));
    for (const Arrival &a : l.commits)
        if (a.surface != l.commits.front().surface) {
            fail(QStringLiteral("slide %1: frames committed on more than one surface").arg(k + 1));
            break;
        }
    if (reached && (l.commits.front().surface == windowSurface) != o.OnWindow)
        fail(QStringLiteral("slide %1: frames committed on %2, not on %3")
                 .arg(k + 1)
                 .arg(o.OnWindow ? QStringLiteral("the graph's own surface") : QStringLiteral("the window's surface"),
                      o.OnWindow ? QStringLiteral("the window's surface") : QStringLiteral("the graph's own surface")));
    for (size_t i = 0; i < s.unsent.size(); ++i)
        if (s.unsent[i] != 0)
            fail(QStringLiteral("slide %1: %2 bytes of frame %3 were still unsent when frame %4 began")
                     .arg(k + 1)
                     .arg(s.unsent[i])
                     .arg(i)
                     .arg(i + 1));
    if (s.events)
        fail(QStringLiteral("slide %1: %2 Qt events were delivered during the slide").arg(k + 1).arg(s.events));
    return f;
}

// The table of slides and its summary line.
void ReportSlides(const TFormMain &form, std::map<int, LogSlide> &seen, int windowSurface, const TOptions &o,
                  const Fail &fail)
{
    std::printf("Slides under %s at a scale of %g, each frame %s, %s; times in ms\n",
                qPrintable(qEnvironmentVariable("VELKARI_COMPOSITOR", QStringLiteral("weston"))),
                form.devicePixelRatioF(),
                o.ThroughQt ? "repainted through Qt's window" : "shown on the graph's own surface",
                o.Unsent ? "left in the send buffer after its repaint" : "sent at once");
    std::printf("| slide | frame time | reached | on time | lateness median | lateness max | largest gap | stalls | "
                "releases |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    int worstOnTime = FramesPerSlide, met = 0;
    double worstGap = 0;
    std::vector<double> onTimes, gaps;
    for (int k = 0; k < int(Slides.size()); ++k) {
        // A slide missing from the trace counts as one that reached nothing (and is then the first).
        const SlideFigures f = ReportSlide(k, Slides[k], seen[k], windowSurface, o, fail);
        worstOnTime = std::min(worstOnTime, f.onTime);
        worstGap = std::max(worstGap, f.gap);
        onTimes.push_back(f.onTime);
        gaps.push_back(f.gap);
        met += f.met;
    }
    std::printf("\nframes on time per slide: median %.0f, worst %d of %d; largest gap between frames: median %.0f ms, "
                "worst %.0f ms\n",
                Median(onTimes), worstOnTime, FramesPerSlide, Median(gaps), worstGap);
    std::printf("target (at least %d of %d frames on time, no gap above %.0f ms): met by %d of %zu slides\n",
                TargetOnTime, FramesPerSlide, TargetGapMs, met, Slides.size());
}

// With --check, on the graph's own surface: placed before the walk, and showing nothing once the walk
// has stopped and the window has painted.
void CheckOwnSurface(const std::vector<Message> &trace, const std::map<int, LogSlide> &seen, const QString &client,
                     int windowSurface, const Fail &fail)
{
    if (!PlacedBeforeWalk(trace, windowSurface))
        fail(QStringLiteral("the graph's own surface was not placed in the window before the walk began"));
    if (seen.empty() || seen.begin()->second.commits.empty())
        return;
    const int own = seen.begin()->second.commits.front().surface;
    QString lastAttach;
    for (const Message &m : trace)
        if (!m.event && m.client == client && m.iface == u"wl_surface" && m.id == own && m.name == u"attach")
            lastAttach = m.args;
    if (!lastAttach.startsWith(u"nil"))
        fail(QStringLiteral("the graph's own surface still shows a picture after the walk stopped"));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && !std::strcmp(argv[1], "--compare"))
        return Compare(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TOptions o;
    if (!ParseOptions(argc, argv, &o))
        return 2;
    const QString tracePath = qEnvironmentVariable("VELKARI_WAYLAND_TRACE", qEnvironmentVariable("VELKARI_WESTON_LOG"));
    if (tracePath.isEmpty()) {
        std::fprintf(stderr, "slide_probe: VELKARI_WAYLAND_TRACE is not set: run it through scripts/wayland.sh\n");
        return 2;
    }

    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.wayland.backingstore.debug=true"));
    PreviousHandler = qInstallMessageHandler(CountStalls);
    QApplication app(argc, argv);
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fprintf(stderr, "slide_probe: the platform is %s, not wayland\n",
                     qPrintable(QGuiApplication::platformName()));
        return 2;
    }
    wl_display *display = WaylandDisplay();
    UseWaylandFrameSending(!o.Unsent);
    UseWaylandOwnSurface(!o.ThroughQt);
    InstallFontSubstitutions();

    TFormMain form;
    form.Start();
    if (!QTest::qWaitForWindowExposed(&form, 10000)) {
        std::fprintf(stderr, "slide_probe: the window was never exposed\n");
        return 1;
    }
    QTest::qWait(500); // maximised, drawn, committed
    if (!WaitUntilSettled(*form.windowHandle())) {
        std::fprintf(stderr, "slide_probe: the window did not stay exposed for 300 ms within 20 s\n");
        return 1;
    }
    EventCounter counter;
    app.installEventFilter(&counter);
    MeasureFrames(form, o, display);

    bool walked = false;
    const int slides = Walk(form, o.Slides, &walked);
    QTest::qWait(300); // the event loop paints the window, which takes the graph's own surface away
    const bool traced = WaitForTrace(display, tracePath, slides);
    const int windowSurface = int(wl_proxy_get_id(static_cast<wl_proxy *>(
        QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", form.windowHandle()))));
    const std::vector<Message> trace = ReadTrace(tracePath);
    QString client;
    std::vector<int> surfaces;
    std::map<int, LogSlide> seen = ReadLog(trace, slides, windowSurface, &client, &surfaces);

    int failures = 0;
    const Fail fail = [&](const QString &what) {
        std::printf("FAIL: %s\n", qPrintable(what));
        ++failures;
    };
    if (!walked || slides < o.Slides)
        fail(QStringLiteral("the walk played %1 slides, not %2").arg(slides).arg(o.Slides));
    if (!traced)
        fail(QStringLiteral("the compositor's log never showed the probe's last marker"));
    ReportSlides(form, seen, windowSurface, o, fail);
    if (o.Check && !o.OnWindow)
        CheckOwnSurface(trace, seen, client, windowSurface, fail);
    if (o.Check && !failures)
        std::printf("slide_probe: every check passed\n");
    return failures ? 1 : 0;
}

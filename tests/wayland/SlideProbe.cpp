// Walks the real window on Qt's Wayland platform, under a Weston started by scripts/weston.sh, and
// reads in Weston's protocol log when each slide frame reached the compositor.
//
//   slide_probe [--slides N] [--unsent] [--through-qt] [--check] [--screenshot FRAME FILE]
//
// Before the first frame of each slide the probe sends a marker request of its own (a region with a
// rectangle at a fixed odd place), which names the slide and tells the probe's client apart in the
// log; the slide's 39 frames are the next 39 commits of that client. Per slide it prints, in ms: the
// program's frame time (the 10 ms hold and the repaint, median), how many frames reached the
// compositor and how many on time (before the next frame was due: within 10 ms of the frame's own
// due time), how late they came (median, max), the largest gap between two frames reaching the
// compositor, how often Qt stalled waiting for the compositor to release a buffer, and the releases.
// --unsent leaves the frames in the send buffer after each repaint, as before the program sent them
// itself. --through-qt shows every frame through Qt's repaint of the window, as before the graph had
// a surface of its own. --check fails unless every slide frame reached the compositor as one commit
// on one surface (the graph's own, or the window's with --through-qt), nothing of a frame was still
// waiting in the send buffer when the next frame began, and no Qt event was delivered during a slide;
// the times are printed, never checked. --screenshot saves the compositor's picture of the window
// while frame FRAME (counted from 1 over the whole walk) is held.

#include "MyImageU.h"
#include "VelkariU.h"
#include "WaylandFrames.h"
#include "WaylandPictureSurface.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int FramesPerSlide = 39;
constexpr int FrameMs = 10;
constexpr int MarkerX = 0x7E1CA; // the marker region's x: 516554
// What a slide should achieve on an unloaded machine.
constexpr int TargetOnTime = 37;
constexpr double TargetGapMs = 30;

double NowMs() // wall clock, as Weston stamps its log
{
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

struct Slide {
    std::vector<double> due;  // client: when each frame's hold ended and its repaint began
    std::vector<int> unsent;  // bytes of the previous frame still in the send buffer as a frame began
    int stalls = 0;           // Qt waited for the compositor to release a buffer
    int events = 0;           // Qt events delivered during the slide, the repaints' own aside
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
    double ms;    // Weston's stamp, whole milliseconds
    int surface;  // the wl_surface id
};

struct LogSlide {
    std::vector<Arrival> commits; // the client's commits after the slide's marker, at most 39
    int releases = 0;             // buffer releases sent to the client during those
};

// The slides as the compositor saw them: for each marker, the commits of the same client after it.
std::map<int, LogSlide> ReadLog(const QString &path, int lastMarker, QString *client)
{
    static const QRegularExpression line(QStringLiteral(
        R"(^\[(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})\]\[proto\] client (\S+) (rq|ev) (\w+)@(\d+)\.(\w+)\((.*)\)$)"));
    const QString marker = QStringLiteral("%1, ").arg(MarkerX);
    std::map<int, LogSlide> slides;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return slides;
    LogSlide *current = nullptr;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw));
        if (!m.hasMatch())
            continue;
        const QString who = m.captured(2), kind = m.captured(3), iface = m.captured(4), request = m.captured(6);
        const QString args = m.captured(7);
        if (kind == u"rq" && iface == u"wl_region" && request == u"add" && args.startsWith(marker)) {
            *client = who;
            const int id = args.mid(marker.size()).section(QLatin1Char(','), 0, 0).toInt();
            current = id < lastMarker ? &slides[id] : nullptr;
            continue;
        }
        if (!current || who != *client)
            continue;
        if (kind == u"rq" && iface == u"wl_surface" && request == u"commit" && current->commits.size() < FramesPerSlide) {
            QDateTime at = QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            at.setTimeZone(QTimeZone::utc());
            current->commits.push_back({double(at.toMSecsSinceEpoch()), m.captured(5).toInt()});
        } else if (kind == u"ev" && iface == u"wl_buffer" && request == u"release" && current->commits.size() < FramesPerSlide) {
            ++current->releases;
        }
    }
    return slides;
}

// The compositor's picture of the graph as it stands, taken by weston-screenshooter from the whole
// output while the program holds a frame (no Qt event is processed meanwhile); false when it could
// not be taken. Only the graph: the window's title bar follows the focus, the panel a clock.
bool TakeScreenshot(const QWidget &window, const QString &path)
{
    QTemporaryDir folder;
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.path().toLocal8Bit().constData()) == 0)
            execlp("weston-screenshooter", "weston-screenshooter", static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    const QStringList shots = QDir(folder.path()).entryList({QStringLiteral("*.png")});
    QImage shot;
    if (shots.isEmpty() || !shot.load(folder.filePath(shots.front())))
        return false;
    // The window is maximised below the panel: its frame ends at the output's bottom, at its left.
    const QWidget *graph = window.findChild<QWidget *>(QStringLiteral("Graph"));
    const QRect output = window.screen()->geometry(); // logical pixels
    const QRect frame = window.windowHandle()->frameGeometry();
    const QMargins margins = window.windowHandle()->frameMargins();
    const QPoint at = QPoint(margins.left(), output.height() - frame.height() + margins.top()) + graph->mapTo(&window, QPoint(0, 0));
    const qreal scale = qreal(shot.height()) / output.height();
    const QRect area(at * scale, graph->size() * scale);
    return shot.copy(area).save(path);
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    int slideCount = 1;
    bool check = false, unsent = false, throughQt = false;
    int shotFrame = 0;
    QString shotPath;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--slides") && i + 1 < argc)
            slideCount = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--check"))
            check = true;
        else if (!std::strcmp(argv[i], "--unsent"))
            unsent = true;
        else if (!std::strcmp(argv[i], "--through-qt"))
            throughQt = true;
        else if (!std::strcmp(argv[i], "--screenshot") && i + 2 < argc) {
            shotFrame = std::max(1, std::atoi(argv[++i]));
            shotPath = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--slides N] [--unsent] [--through-qt] [--check] [--screenshot FRAME FILE]\n", argv[0]);
            return 2;
        }
    }
    const QString logPath = qEnvironmentVariable("VELKARI_WESTON_LOG");
    if (logPath.isEmpty()) {
        std::fprintf(stderr, "slide_probe: VELKARI_WESTON_LOG is not set: run it through scripts/weston.sh\n");
        return 2;
    }

    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.wayland.backingstore.debug=true"));
    PreviousHandler = qInstallMessageHandler(CountStalls);
    QApplication app(argc, argv);
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fprintf(stderr, "slide_probe: the platform is %s, not wayland\n", qPrintable(QGuiApplication::platformName()));
        return 2;
    }
    auto *display = static_cast<wl_display *>(Native("wl_display"));
    SetWaylandFrameSending(!unsent);
    SetWaylandPictureSurfaceUse(!throughQt);
    InstallFontSubstitutions();

    TFormMain form;
    form.Start();
    if (!QTest::qWaitForWindowExposed(&form, 10000)) {
        std::fprintf(stderr, "slide_probe: the window was never exposed\n");
        return 1;
    }
    QTest::qWait(500); // settled: maximised, drawn, committed
    EventCounter counter;
    app.installEventFilter(&counter);

    form.SetFrameWait([&](int ms) {
        if (FramesSeen % FramesPerSlide == 0) {
            Slides.emplace_back();
            InSlide = true;
            SendMarker(int(Slides.size()) - 1);
        }
        Slide &s = Slides.back();
        if (check && !unsent) // what the last repaint left unsent; 0 once it sent its frame itself
            s.unsent.push_back(FramesSeen % FramesPerSlide ? wl_display_flush(display) : 0);
        if (FramesSeen + 1 == shotFrame && !TakeScreenshot(form, shotPath))
            std::fprintf(stderr, "slide_probe: no screenshot at frame %d\n", shotFrame);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
        }
        s.due.push_back(NowMs());
        if (++FramesSeen % FramesPerSlide == 0)
            InSlide = false;
    });

    auto *run = form.findChild<QPushButton *>(QStringLiteral("ButtonBegin"));
    auto *stop = form.findChild<QPushButton *>(QStringLiteral("ButtonStop"));
    QTest::mouseClick(run, Qt::LeftButton);
    const bool walked = QTest::qWaitFor([&] { return FramesSeen >= slideCount * FramesPerSlide || !stop->isEnabled(); }, 60000);
    InSlide = false;
    if (stop->isEnabled() && stop->text() == QStringLiteral("停　止"))
        QTest::mouseClick(stop, Qt::LeftButton);
    const int slides = FramesSeen / FramesPerSlide;
    Slides.resize(slides);
    QTest::qWait(300); // the event loop paints the window, which takes the graph's own surface away
    // A last marker, then wait until the compositor has logged it: everything before it is in the log.
    SendMarker(slides);
    const QByteArray last = QStringLiteral("(%1, %2, 1, 1)").arg(MarkerX).arg(slides).toUtf8();
    const bool logged = QTest::qWaitFor([&] {
        wl_display_flush(display);
        QFile file(logPath);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(last);
    }, 10000);
    QString client;
    std::map<int, LogSlide> seen = ReadLog(logPath, slides, &client);
    const int windowSurface = int(wl_proxy_get_id(static_cast<wl_proxy *>(
        QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", form.windowHandle()))));

    int failures = 0;
    auto fail = [&](const QString &what) {
        std::printf("FAIL: %s\n", qPrintable(what));
        ++failures;
    };
    if (!walked || slides < slideCount)
        fail(QStringLiteral("the walk played %1 slides, not %2").arg(slides).arg(slideCount));
    if (!logged)
        fail(QStringLiteral("the compositor's log never showed the probe's last marker"));

    std::printf("Slides under Weston at a scale of %g, each frame %s, %s; times in ms\n", form.devicePixelRatioF(),
                throughQt ? "repainted through Qt's window" : "shown on the graph's own surface",
                unsent ? "left in the send buffer after its repaint" : "sent at once");
    std::printf("| slide | frame time | reached | on time | lateness median | lateness max | largest gap | stalls | releases |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    int worstOnTime = FramesPerSlide;
    double worstGap = 0;
    std::vector<double> onTimes, gaps;
    int met = 0;
    for (int k = 0; k < slides; ++k) {
        const Slide &s = Slides[k];
        const LogSlide &l = seen[k];
        const int reached = int(l.commits.size());
        std::vector<double> lateness;
        int onTime = 0;
        double gap = 0;
        for (int i = 0; i < reached && i < int(s.due.size()); ++i) {
            const double late = l.commits[i].ms - s.due[i]; // the stamp is the whole millisecond
            lateness.push_back(std::max(0.0, late));
            onTime += late < FrameMs;
            if (i > 0)
                gap = std::max(gap, l.commits[i].ms - l.commits[i - 1].ms);
        }
        worstOnTime = std::min(worstOnTime, onTime);
        worstGap = std::max(worstGap, gap);
        onTimes.push_back(onTime);
        gaps.push_back(gap);
        met += reached == FramesPerSlide && onTime >= TargetOnTime && gap <= TargetGapMs;
        std::vector<double> periods; // the program's own pace: hold and repaint
        for (size_t i = 1; i < s.due.size(); ++i)
            periods.push_back(s.due[i] - s.due[i - 1]);
        std::printf("| %d | %.1f | %d | %d | %.0f | %.0f | %.0f | %d | %d |\n", k + 1, Median(periods), reached, onTime, Median(lateness),
                    lateness.empty() ? 0.0 : *std::max_element(lateness.begin(), lateness.end()), gap, s.stalls,
                    l.releases);
        if (check) {
            if (reached != FramesPerSlide)
                fail(QStringLiteral("slide %1: %2 of %3 frames reached the compositor").arg(k + 1).arg(reached).arg(FramesPerSlide));
            for (const Arrival &a : l.commits)
                if (a.surface != l.commits.front().surface) {
                    fail(QStringLiteral("slide %1: frames committed on more than one surface").arg(k + 1));
                    break;
                }
            if (reached && (l.commits.front().surface == windowSurface) != throughQt)
                fail(QStringLiteral("slide %1: frames committed on %2, not on %3").arg(k + 1)
                         .arg(throughQt ? QStringLiteral("the graph's own surface") : QStringLiteral("the window's surface"),
                              throughQt ? QStringLiteral("the window's surface") : QStringLiteral("the graph's own surface")));
            for (size_t i = 0; i < s.unsent.size(); ++i)
                if (s.unsent[i] != 0)
                    fail(QStringLiteral("slide %1: %2 bytes of frame %3 were still unsent when frame %4 began")
                             .arg(k + 1).arg(s.unsent[i]).arg(i).arg(i + 1));
            if (s.events)
                fail(QStringLiteral("slide %1: %2 Qt events were delivered during the slide").arg(k + 1).arg(s.events));
        }
    }
    std::printf("\nframes on time per slide: median %.0f, worst %d of %d; largest gap between frames: median %.0f ms, "
                "worst %.0f ms\n", Median(onTimes), worstOnTime, FramesPerSlide, Median(gaps), worstGap);
    std::printf("target (at least %d of %d frames on time, no gap above %.0f ms): met by %d of %d slides\n",
                TargetOnTime, FramesPerSlide, TargetGapMs, met, slides);
    if (check && !throughQt && !seen.empty() && !seen.begin()->second.commits.empty()) {
        // Once the walk has stopped and the window has painted, the graph's own surface shows nothing.
        const int own = seen.begin()->second.commits.front().surface;
        QFile file(logPath);
        QByteArray lastAttach;
        const QByteArray attach = QStringLiteral("client %1 rq wl_surface@%2.attach(").arg(client).arg(own).toUtf8();
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.contains(attach))
                    lastAttach = line;
        if (!lastAttach.contains("attach(nil"))
            fail(QStringLiteral("the graph's own surface still shows a picture after the walk stopped"));
    }
    if (check && !failures)
        std::printf("slide_probe: every check passed\n");
    return failures ? 1 : 0;
}

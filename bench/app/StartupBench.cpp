// The main window built and shown inside a warm process until its graph gets its first paint event,
// against a bare window the same way. Not a start-up as a user sees it (no process start, nothing
// yet on the screen): scripts/startup.sh measures that.
#include "VelkariU.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

namespace {

// Counts the paint events one named widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QString name)
        : Name(std::move(name))
    {
        qApp->installEventFilter(this);
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int Painted = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == Name)
            ++Painted;
        return false;
    }

private:
    QString Name;
};

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(240, 255, 240)); }
};

template <class Window, class Show>
void StartAndPaint(benchmark::State &state, const char *painted, Show show)
{
    for (auto _ : state) {
        PaintCounter counter(QString::fromLatin1(painted));
        Window window;
        window.setObjectName(window.objectName().isEmpty() ? QStringLiteral("Bare") : window.objectName());
        show(window);
        while (counter.Painted == 0)
            QApplication::processEvents();
    }
}

void BM_WarmBareWindowFirstPaint(benchmark::State &state)
{
    StartAndPaint<BareWindow>(state, "Bare", [](QWidget &w) { w.showMaximized(); });
}
BENCHMARK(BM_WarmBareWindowFirstPaint)->Unit(benchmark::kMillisecond);

void BM_WarmWindowFirstPaint(benchmark::State &state)
{
    InstallFontSubstitutions();
    StartAndPaint<TFormMain>(state, "Graph", [](TFormMain &w) { w.Start(); });
}
BENCHMARK(BM_WarmWindowFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

#pragma once
// The main window: the formula panels, the graph view with its zoom and panning, the button column
// and the run state of the derivative animation.

#include "AnimationCursor.h"
#include "Controls.h"
#include "Panel.h"
#include "SlopeWalk.h"

#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class TMyImage;
class TReaderSession;

// Maps the Japanese font names the layout uses onto the IPA fonts Debian has.
void InstallFontSubstitutions();
// Under a Japanese locale, the toolkit's own texts (an edit box's menu) in Japanese, from Qt's
// translations when they are installed. Needs the application object.
void InstallToolkitTranslation();
// What a screen reader meets: the panels, the track bar and the graph get interfaces of our own.
void InstallAccessibleInterfaces();

// The rectangle of the world plane the plot surface shows, in world units (ViewLeft, ViewTop: the
// pixel (0, 0); ViewRight, ViewBottom: the pixel (Width, Height)), and the surface's centre pixel.
struct TViewState : TViewBand {
    double CenterX = 0, CenterY = 0;        // world point of the pixel (ImageCenterX, ImageCenterY)
    int ImageCenterX = 0, ImageCenterY = 0; // pixels
};

class TFormMain : public QWidget {
    Q_OBJECT
public:
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    // Shows the window maximised, centred on the screen when restored, the focus on Run.
    void Start();

    // What the view shows and where the animation stands, as the last handler left them.
    const TViewState &View() const { return FView; }
    const TAnimationCursor &Cursor() const { return FCursor; }
    // How a slide frame is held; a busy wait of its milliseconds unless replaced.
    void SetFrameWait(TFrameWait wait);
    // Whether a screen reader runs; asked of the desktop unless replaced.
    void SetScreenReaderCheck(std::function<bool()> check);
    // The graph in Japanese sentences, as a screen reader gives it: F, the ranges in view, the zoom,
    // and once a walk has begun, where the cursor stands, F and the slope there and how the walk goes.
    QString DescribeGraph() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    // The fonts the two formulas share: their captions', and their boxes'.
    void BuildFormulaOfF(const QFont &panelFont, const QFont &boxMincho);
    void BuildFormulaOfSlope(const QFont &panelFont, const QFont &boxMincho);
    void BuildViewBars();
    void BuildButtonColumn();
    void SetKeyboardOrder();
    void ConnectHandlers();
    void MeasureShownTexts();
    void Handle(void (TFormMain::*handler)());
    bool PreviewKey(QObject *control, QKeyEvent *event);

    // Layout (FormMain.cpp).
    void FormCreate();
    void ButtonCloseClick();

    // What a screen reader is told of the formulas and the graph (GraphAccessible.cpp).
    void NameFormulas();
    void GraphChanged();

    // Graph view (GraphView.cpp).
    void UpdateView();
    void Redraw();
    void DrawScene();
    void DrawDerivativeTrace();
    void ApplyCoefficients();
    void FormResize();
    void TrackBarUnitChange();
    // Named for the first box, as the form's designer named them; they serve every box of F (a change)
    // and all eleven boxes (leaving one applies the coefficients).
    void EditF4Change();
    void EditF4Exit();

    // Panning (Panning.cpp).
    void CenterOn(double x, double y);
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift);
    void GraphMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void GraphMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void GraphMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ScrollBarTateScroll();

    // Run state (RunState.cpp).
    void ButtonBeginClick();
    void ButtonStopClick();
    void TimerTimer();
    void SetRunning(bool running);
    void LetGoOfFocusBeforeDisabling(QWidget *button);
    void PressTakesFocusAway(QWidget *button);
    void AnimationStep();
    void EraseMarks();
    void Pause();

    // The Stop button's Tag: 0 before the first walk.
    static constexpr int Running = 1;
    static constexpr int Paused = 2;

    TAlignLayout FormLayout;

    TPanel *PanelImage = nullptr;
    TPanel *PanelMain = nullptr;
    TTrackBar *TrackBarUnit = nullptr;
    TPanel *PanelClose = nullptr;
    TButton *ButtonClose = nullptr;
    TScrollBar *ScrollBarYoko = nullptr;
    TScrollBar *ScrollBarTate = nullptr;
    TPanel *PanelF = nullptr;
    TEdit *EditF4 = nullptr;
    TEdit *EditF3 = nullptr;
    TEdit *EditF2 = nullptr;
    TEdit *EditF1 = nullptr;
    TEdit *EditF0 = nullptr;
    QLabel *LabelFBeki4 = nullptr;
    QLabel *LabelFBeki3 = nullptr;
    QLabel *LabelFBeki2 = nullptr;
    TEdit *EditFBai = nullptr;
    QLabel *LabelFLP = nullptr;
    QLabel *LabelFRP = nullptr;
    QLabel *LabelFX = nullptr;
    TButton *ButtonBegin = nullptr;
    TButton *ButtonStop = nullptr;
    QTimer *Timer = nullptr;
    TPanel *PanelG = nullptr;
    QLabel *LabelGBeki3 = nullptr;
    QLabel *LabelGBeki2 = nullptr;
    QLabel *LabelGLP = nullptr;
    QLabel *LabelGRP = nullptr;
    QLabel *LabelGX = nullptr;
    TEdit *EditG3 = nullptr;
    TEdit *EditG2 = nullptr;
    TEdit *EditG1 = nullptr;
    TEdit *EditG0 = nullptr;
    TEdit *EditGBai = nullptr;
    QLabel *LabelFLine = nullptr;
    QLabel *LabelGLine = nullptr;
    TButton *ButtonContinue = nullptr;

    TMyImage *Graph = nullptr;
    bool Dragging = false;
    int LastMouseX = 0;
    int LastMouseY = 0;
    TViewState FView;
    // What UpdateView last wrote into the scroll bars, to tell which bar the user moved.
    int ShownYoko = 0;
    int ShownTate = 0;
    TAnimationCursor FCursor;
    std::unique_ptr<TSlopeWalk> Walk;
    TFrameWait FrameWait;
    std::unique_ptr<TReaderSession> Reader; // the walk's session with a screen reader
};

#include "VelkariU.h"

#include "Announcer.h"
#include "ErrorGuard.h"
#include "MyImageU.h"
#include "Polynomial.h"
#include "ProgramIcon.h"
#include "ReaderSession.h"
#include "SpokenText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

namespace {

const QString PGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString Gothic = QStringLiteral("ＭＳ ゴシック");
const QString Mincho = QStringLiteral("ＭＳ 明朝");
constexpr QRgb PaleGreen = qRgb(240, 255, 240);
// The client area the layout was designed in, and the window around it with its frame: restored,
// the window is centred by the frame's size, as it was designed.
constexpr QSize DesignedClient(893, 427);
constexpr QSize DesignedFrame(909, 466);

// The family a layout font is asked for by: the layout's own where it is installed, else the first
// installed of its substitutes, which is what the toolkit would end up with. Asked for by a name it
// has, each size and weight is found without the toolkit first seeking the missing family (and its
// fallbacks) through fontconfig, for each of the fonts before the first frame.
QString InstalledFamily(const QString &family)
{
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(family, Qt::CaseInsensitive))
        return family;
    for (const QString &substitute : QFont::substitutes(family))
        if (installed.contains(substitute, Qt::CaseInsensitive))
            return substitute;
    return family;
}

// Sizes are character heights in pixels.
QFont LayoutFont(const QString &family, int pixels, bool bold)
{
    QFont font(InstalledFamily(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

template <class Control>
Control *Place(Control *control, const char *name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

QLabel *MakeLabel(QWidget *parent, const char *name, QRect bounds, const QString &caption, const QFont &font,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    auto *label = Place(new QLabel(caption, parent), name, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    label->setFont(font);
    label->setAlignment(alignment);
    return label;
}

TEdit *MakeEdit(QWidget *parent, const char *name, int left, int width, const QString &text, const QFont &font,
                bool readOnly, const QString &spokenName)
{
    // The text after the font: laid out once, in the box's own font.
    auto *edit = Place(new TEdit(parent), name, left, 12, width, 24);
    edit->setFont(font);
    edit->setText(text);
    edit->setReadOnly(readOnly);
    edit->setAccessibleName(spokenName);
    edit->setFocusPolicy(Qt::StrongFocus);
    return edit;
}

TButton *MakeButton(QWidget *parent, const char *name, QRect bounds, const QString &caption, bool enabled)
{
    auto *button = Place(new TButton(caption, parent), name, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    button->setEnabled(enabled);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

TPanel *MakePanel(QWidget *parent, const char *name, QRect bounds)
{
    return Place(new TPanel(parent), name, bounds.x(), bounds.y(), bounds.width(), bounds.height());
}

// A formula's pale green panel across the image panel, `top` down, its text in the panel's caption.
TPanel *MakeFormulaPanel(QWidget *parent, const char *name, int top, const QFont &font, const QString &caption)
{
    TPanel *panel = MakePanel(parent, name, {1, top, 757, 48});
    panel->SetColor(PaleGreen);
    panel->setFont(font);
    panel->SetCaption(caption);
    return panel;
}

// The coloured square that starts a formula, aligned to its panel's left.
QLabel *MakeLineMarker(TPanel *panel, const char *name, const QString &colour)
{
    QLabel *line =
        MakeLabel(panel, name, {1, 1, 23, 46}, QStringLiteral("■"), LayoutFont(Gothic, 21, true), Qt::AlignCenter);
    line->setStyleSheet(QStringLiteral("color: ") + colour);
    panel->Layout().Add(line, alLeft);
    return line;
}

} // namespace

void InstallFontSubstitutions()
{
    QFont::insertSubstitutions(PGothic, {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    QFont::insertSubstitutions(Gothic, {QStringLiteral("IPAGothic")});
    QFont::insertSubstitutions(Mincho, {QStringLiteral("IPAMincho")});
}

TFormMain::TFormMain(QWidget *parent)
    : QWidget(parent)
{
    InstallAccessibleInterfaces(); // first: an interface, once made for an object, is kept
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("　Velkari"));
    setAccessibleName(QStringLiteral("Velkari")); // the title without the space that sets it off
    setWindowIcon(ProgramIcon());
    setFont(LayoutFont(PGothic, 27, false));
    resize(DesignedClient);
    BuildControls();
    ConnectHandlers();
    FormCreate();
}

TFormMain::~TFormMain() = default;

// The controls in the order the layout was designed in, which is also the order a screen reader
// walks them; then the keyboard's order through them.
void TFormMain::BuildControls()
{
    PanelImage = MakePanel(this, "PanelImage", {0, 0, 759, 427});
    PanelMain = MakePanel(this, "PanelMain", {759, 0, 134, 427});
    FormLayout.Add(PanelImage, alClient);
    FormLayout.Add(PanelMain, alRight);
    QFont panelFont = LayoutFont(Mincho, 21, true);
    // The captions were spaced for a font 11 % wider than the IPA fonts: widen the advances so that
    // each ｘ and ＋ lands in its gap between the boxes.
    panelFont.setLetterSpacing(QFont::PercentageSpacing, 111);
    const QFont boxMincho = LayoutFont(Mincho, 16, true);
    BuildFormulaOfF(panelFont, boxMincho);
    BuildFormulaOfSlope(panelFont, boxMincho);
    BuildViewBars();
    BuildButtonColumn();
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(1);
    Timer->setTimerType(Qt::PreciseTimer);
    SetKeyboardOrder();
    NameFormulas();
}

// The six boxes of F between their captions, on the upper pale green panel.
void TFormMain::BuildFormulaOfF(const QFont &panelFont, const QFont &boxMincho)
{
    PanelF = MakeFormulaPanel(PanelImage, "PanelF", 1, panelFont,
                              QStringLiteral(" 　F(ｘ)＝　   ｘ ＋　　ｘ ＋　　ｘ ＋　　ｘ＋"));
    LabelFLine = MakeLineMarker(PanelF, "LabelFLine", QStringLiteral("#0000ff"));
    LabelFLP = MakeLabel(PanelF, "LabelFLP", {110, 8, 15, 27}, QStringLiteral("("), LayoutFont(Gothic, 27, true));
    const QFont boxGothic = LayoutFont(Gothic, 16, true);
    const QFont exponentGothic = LayoutFont(Gothic, 13, true);
    EditF4 = MakeEdit(PanelF, "EditF4", 130, 44, QStringLiteral("1"), boxMincho, false,
                      SpokenF + QStringLiteral(" の x の 4 乗の係数"));
    LabelFBeki4 = MakeLabel(PanelF, "LabelFBeki4", {198, 8, 8, 13}, QStringLiteral("4"), exponentGothic);
    EditF3 = MakeEdit(PanelF, "EditF3", 239, 44, QStringLiteral("1"), boxMincho, false,
                      SpokenF + QStringLiteral(" の x の 3 乗の係数"));
    LabelFBeki3 = MakeLabel(PanelF, "LabelFBeki3", {301, 8, 8, 13}, QStringLiteral("3"), exponentGothic);
    EditF2 = MakeEdit(PanelF, "EditF2", 345, 44, QStringLiteral("-9"), boxMincho, false,
                      SpokenF + QStringLiteral(" の x の 2 乗の係数"));
    LabelFBeki2 = MakeLabel(PanelF, "LabelFBeki2", {406, 9, 8, 13}, QStringLiteral("2"), exponentGothic);
    EditF1 = MakeEdit(PanelF, "EditF1", 446, 44, QStringLiteral("-9"), boxMincho, false,
                      SpokenF + QStringLiteral(" の x の係数"));
    EditF0 = MakeEdit(PanelF, "EditF0", 537, 44, QStringLiteral("0"), boxGothic, false,
                      SpokenF + QStringLiteral(" の定数項"));
    LabelFRP = MakeLabel(PanelF, "LabelFRP", {586, 8, 15, 27}, QStringLiteral(")"), LayoutFont(Gothic, 27, true));
    LabelFX = MakeLabel(PanelF, "LabelFX", {605, 11, 23, 21}, QStringLiteral("×"), panelFont);
    // Written with the user's decimal separator, so that what the box shows is what is read.
    EditFBai = MakeEdit(PanelF, "EditFBai", 641, 64, FormatNumber(0.1), boxGothic, false,
                        SpokenF + QStringLiteral(" の倍率 k"));
}

// The five read-only boxes of f = F', on the lower panel.
void TFormMain::BuildFormulaOfSlope(const QFont &panelFont, const QFont &boxMincho)
{
    PanelG = MakeFormulaPanel(PanelImage, "PanelG", 49, panelFont,
                              QStringLiteral(" 　f(ｘ)＝F'(x)＝   　　ｘ ＋　　ｘ ＋　　ｘ＋"));
    LabelGLine = MakeLineMarker(PanelG, "LabelGLine", QStringLiteral("#ff0000"));
    LabelGLP = MakeLabel(PanelG, "LabelGLP", {214, 8, 15, 27}, QStringLiteral("("), LayoutFont(Mincho, 27, true));
    const QFont exponentMincho = LayoutFont(Mincho, 13, true);
    EditG3 = MakeEdit(PanelG, "EditG3", 239, 44, QStringLiteral("0"), boxMincho, true,
                      SpokenSlopeF + QStringLiteral(" の x の 3 乗の係数"));
    LabelGBeki3 = MakeLabel(PanelG, "LabelGBeki3", {301, 8, 8, 13}, QStringLiteral("3"), exponentMincho);
    EditG2 = MakeEdit(PanelG, "EditG2", 345, 44, QStringLiteral("0"), boxMincho, true,
                      SpokenSlopeF + QStringLiteral(" の x の 2 乗の係数"));
    LabelGBeki2 = MakeLabel(PanelG, "LabelGBeki2", {406, 9, 8, 13}, QStringLiteral("2"), exponentMincho);
    EditG1 = MakeEdit(PanelG, "EditG1", 446, 44, QStringLiteral("0"), boxMincho, true,
                      SpokenSlopeF + QStringLiteral(" の x の係数"));
    EditG0 = MakeEdit(PanelG, "EditG0", 537, 44, QStringLiteral("0"), boxMincho, true,
                      SpokenSlopeF + QStringLiteral(" の定数項"));
    LabelGRP = MakeLabel(PanelG, "LabelGRP", {586, 8, 15, 27}, QStringLiteral(")"), LayoutFont(Mincho, 27, true));
    LabelGX = MakeLabel(PanelG, "LabelGX", {605, 11, 23, 21}, QStringLiteral("×"), panelFont);
    EditGBai = MakeEdit(PanelG, "EditGBai", 641, 64, QStringLiteral("0"), boxMincho, true,
                        SpokenSlopeF + QStringLiteral(" の倍率 k"));
}

// The zoom's track bar and the two scroll bars around the graph, and the image panel's alignment.
void TFormMain::BuildViewBars()
{
    ScrollBarYoko = Place(new TScrollBar(Qt::Horizontal, PanelImage), "ScrollBarYoko", 1, 409, 757, 17);
    ScrollBarYoko->setRange(-127, 127);
    ScrollBarYoko->setSingleStep(1);
    ScrollBarYoko->setPageStep(5);
    ScrollBarYoko->setAccessibleName(QStringLiteral("左右の表示位置（中心の x）"));
    TrackBarUnit = Place(new TTrackBar(Qt::Vertical, PanelImage), "TrackBarUnit", 1, 97, 33, 312);
    TrackBarUnit->setRange(1, 63);
    TrackBarUnit->SetValueFactor(2); // pixels per unit
    TrackBarUnit->setAccessibleName(QStringLiteral("拡大率（1 単位あたりのピクセル数）"));
    TrackBarUnit->setValue(20);
    TrackBarUnit->setInvertedAppearance(true); // minimum at the top
    TrackBarUnit->setSingleStep(1);
    TrackBarUnit->setPageStep(4);
    TrackBarUnit->setTickPosition(QSlider::TicksLeft);
    TrackBarUnit->setTickInterval(1);
    TrackBarUnit->setFocusPolicy(Qt::StrongFocus);
    TrackBarUnit->setToolTip(QStringLiteral("爪を移動すると拡大・縮小します"));
    ScrollBarTate = Place(new TScrollBar(Qt::Vertical, PanelImage), "ScrollBarTate", 741, 97, 17, 312);
    ScrollBarTate->setRange(-127, 127);
    ScrollBarTate->setSingleStep(1);
    ScrollBarTate->setPageStep(1);
    ScrollBarTate->SetUpward(true); // the larger y at the top: thumb up, view up
    ScrollBarTate->setAccessibleName(QStringLiteral("上下の表示位置（中心の y）"));
    PanelImage->Layout().Add(PanelF, alTop);
    PanelImage->Layout().Add(PanelG, alTop);
    PanelImage->Layout().Add(ScrollBarYoko, alBottom);
    PanelImage->Layout().Add(TrackBarUnit, alLeft);
    PanelImage->Layout().Add(ScrollBarTate, alRight);
}

// Run, Stop, Continue, the announcer beside them, and Close at the foot.
void TFormMain::BuildButtonColumn()
{
    PanelMain->setFont(LayoutFont(Gothic, 16, true));
    ButtonBegin = MakeButton(PanelMain, "ButtonBegin", {24, 72, 89, 33}, QStringLiteral("実　行"), true);
    ButtonStop = MakeButton(PanelMain, "ButtonStop", {24, 120, 89, 33}, QStringLiteral("停　止"), false);
    ButtonContinue = MakeButton(PanelMain, "ButtonContinue", {24, 240, 89, 33}, QStringLiteral("続　行"), false);
    // A click on Run or Stop does not take the focus into them (see PressTakesFocusAway); Tab does.
    ButtonBegin->setFocusPolicy(Qt::TabFocus);
    ButtonStop->setFocusPolicy(Qt::TabFocus);
    Reader = std::make_unique<TReaderSession>(this, new TAnnouncer(PanelMain)); // heard, not seen
    PanelClose = MakePanel(PanelMain, "PanelClose", {1, 376, 132, 50});
    PanelClose->SetBevel(false);
    PanelMain->Layout().Add(PanelClose, alBottom);
    ButtonClose = MakeButton(PanelClose, "ButtonClose", {20, 9, 96, 30}, QStringLiteral("終了"), true);
    ButtonClose->setFont(LayoutFont(Gothic, 16, true));
    ButtonClose->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    PanelClose->Layout().AnchorTopRight(ButtonClose, 132);
}

// Tab's order through the controls, each of which the window previews keys for.
void TFormMain::SetKeyboardOrder()
{
    QWidget *order[] = {ButtonBegin, ButtonStop, ButtonContinue, ScrollBarYoko, EditF4,        EditF3,
                        EditF2,      EditF1,     EditF0,         EditFBai,      ScrollBarTate, TrackBarUnit,
                        EditG3,      EditG2,     EditG1,         EditG0,        EditGBai};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    for (QWidget *control : order)
        control->installEventFilter(this); // key preview
    ButtonClose->installEventFilter(this);
}

void TFormMain::Handle(void (TFormMain::*handler)())
{
    Guarded(this, [&] { (this->*handler)(); });
}

void TFormMain::ConnectHandlers()
{
    for (TEdit *edit : {EditF4, EditF3, EditF2, EditF1, EditF0, EditFBai})
        connect(edit, &QLineEdit::textChanged, this, [this] { Handle(&TFormMain::EditF4Change); });
    for (TEdit *edit : {EditF4, EditF3, EditF2, EditF1, EditF0, EditFBai, EditG3, EditG2, EditG1, EditG0, EditGBai}) {
        connect(edit, &TEdit::Exit, this, [this] { Handle(&TFormMain::EditF4Exit); });
        connect(edit, &QLineEdit::textChanged, this, &TFormMain::NameFormulas);
    }
    connect(TrackBarUnit, &QSlider::valueChanged, this, [this] { Handle(&TFormMain::TrackBarUnitChange); });
    for (TScrollBar *bar : {ScrollBarYoko, ScrollBarTate})
        connect(bar, &TScrollBar::EndScroll, this, [this] { Handle(&TFormMain::ScrollBarTateScroll); });
    connect(ButtonBegin, &QPushButton::clicked, this, [this] { Handle(&TFormMain::ButtonBeginClick); });
    connect(ButtonStop, &QPushButton::clicked, this, [this] { Handle(&TFormMain::ButtonStopClick); });
    connect(ButtonClose, &QPushButton::clicked, this, [this] { Handle(&TFormMain::ButtonCloseClick); });
    connect(Timer, &QTimer::timeout, this, [this] { Handle(&TFormMain::TimerTimer); });
}

void TFormMain::Start()
{
    // Restored, the window sits in the middle of the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(DesignedFrame.width() / 2, DesignedFrame.height() / 2));
    }
    ButtonBegin->setFocus();
    show();
    MeasureShownTexts();
}

void TFormMain::MeasureShownTexts()
{
    // While the window manager maps the window, the fonts and glyphs of the texts that no control has
    // laid out yet are loaded and measured, which the first paint would otherwise do on its way to the
    // screen: a font's first use is costly (its rendering settings, the hinter's measures at its
    // size), and the paint then finds them in the toolkit's caches.
    for (const QWidget *control : findChildren<QWidget *>()) {
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(control))
            text = label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(control))
            text = button->text();
        else if (const auto *panel = qobject_cast<const TPanel *>(control))
            text = panel->Caption();
        if (!text.isEmpty())
            QFontMetrics(control->font()).horizontalAdvance(text);
    }
}

void TFormMain::FormCreate()
{
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFormMain::ButtonCloseClick()
{
    close();
}

void TFormMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormLayout.Apply(rect(), width());
    // The plot surface is made at the size the window is first seen at: on X11 a resize at the
    // restored size comes before the window manager maximises it.
    if (Graph || (windowHandle() && windowHandle()->isExposed()))
        Handle(&TFormMain::FormResize);
}

void TFormMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (windowHandle())
        windowHandle()->installEventFilter(this); // a second install only moves it to the front
}

void TFormMain::keyPressEvent(QKeyEvent *event)
{
    // No control has the focus: the window's own key handler takes the press.
    int key = event->key();
    Guarded(this, [&] { FormKeyDown(key, event->modifiers()); });
    event->accept();
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle()) {
        if (event->type() == QEvent::Expose && !Graph && windowHandle()->isExposed()) {
            FormLayout.Apply(rect(), width());
            Handle(&TFormMain::FormResize);
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress)
        return PreviewKey(watched, static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::MouseButtonPress && (watched == ButtonBegin || watched == ButtonStop))
        PressTakesFocusAway(static_cast<QWidget *>(watched));
    return QWidget::eventFilter(watched, event);
}

// A press of a walk's button takes the focus from the control that held it, as any click on a button
// does (a box applies what was typed), but gives it to no control: a screen reader (Orca 48) would
// say the button's name and role before what the press says, a second late. With no control focused
// the window's own key handler takes the arrows.
void TFormMain::PressTakesFocusAway(QWidget *button)
{
    QWidget *focused = QApplication::focusWidget();
    if (button->isEnabled() && focused && focused != button && focused->window() == this)
        focused->clearFocus();
}

// Sees every key press before the focused control. Returns whether the control is kept from it.
bool TFormMain::PreviewKey(QObject *control, QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false; // dialog navigation comes first
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    const bool button = qobject_cast<QAbstractButton *>(control) != nullptr;
    if (arrow && button) {
        focusNextPrevChild(key == Qt::Key_Right || key == Qt::Key_Down);
        return true;
    }
    int code = key;
    Guarded(this, [&] { FormKeyDown(code, event->modifiers()); });
    // The press itself is handled. What it types still reaches an edit box; a button, a bar or the
    // track bar acts on no key at all (Space and Enter do not press a button).
    if (!qobject_cast<QLineEdit *>(control))
        return true;
    const QString text = event->text();
    const bool types = !text.isEmpty() && text.front() != QChar(0x7f);
    return !types;
}

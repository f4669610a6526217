/*
 * Builds a frameless wait window that stays on top, holding a text label and a small animation
 * drawn in code. TAnimate moves a frame counter forward on a 100 ms timer and paints a magnifier
 * circling a folder from that counter. TFrmHint removes its own caption bar, starts the animation
 * when it is created, and centres itself on the primary screen each time it is shown. ShowHint
 * creates one, sets its text, shows it and forces a paint before handing ownership back to the
 * caller.
 */
#include "shell/UnitHint.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>
#include <numbers>

QPointer<TFrmHint> FrmHint;

namespace {

QFont SongFont(int PixelSize)
{
    // The family is given by name; if it is not installed, Qt picks another font for the same
    // pixel size.
    QFont Font(QStringLiteral("宋体"));
    Font.setPixelSize(PixelSize);
    return Font;
}

} // namespace

TAnimate::TAnimate(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("Animate1"));
    // The timer only runs after SetActive(true).
    FTimer.setInterval(100);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        // Frames run from 0 to StopFrame and then wrap. With StopFrame 29 that is 30 frames, so
        // one sweep takes 3 seconds.
        FFrame = FFrame >= StopFrame ? 0 : FFrame + 1;
        update();
    });
}

void TAnimate::SetActive(bool Active)
{
    if (Active)
        FTimer.start();
    else
        FTimer.stop();
}

void TAnimate::paintEvent(QPaintEvent*)
{
    // An open folder on the left; a magnifying glass sweeping over it along an arc.
    QPainter P(this);
    P.setRenderHint(QPainter::Antialiasing);
    const QRectF Folder(4, 18, 34, 26);
    P.setPen(QColor(128, 96, 0));
    P.setBrush(QColor(240, 200, 64));
    P.drawRect(QRectF(Folder.left(), Folder.top() - 5, 14, 6));
    P.drawRect(Folder);
    P.setBrush(QColor(255, 224, 112));
    QPainterPath Flap;
    Flap.moveTo(Folder.left() + 4, Folder.top() + 6);
    Flap.lineTo(Folder.right() + 4, Folder.top() + 6);
    Flap.lineTo(Folder.right(), Folder.bottom());
    Flap.lineTo(Folder.left(), Folder.bottom());
    Flap.closeSubpath();
    P.drawPath(Flap);

    // Phase lies in [0, 1). Frame 15 gives 15/30 = 0.5, an angle of pi, and a glass centre of (44,
    // 22).
    const double Phase = static_cast<double>(FFrame) / (StopFrame + 1);
    const double Angle = Phase * 2.0 * std::numbers::pi;
    // The glass centre moves on an ellipse with radii 12 and 8 around (56, 22), to the right of
    // the folder.
    const QPointF Centre(56 + 12 * std::cos(Angle), 22 + 8 * std::sin(Angle));
    P.setPen(QPen(QColor(64, 64, 64), 3));
    P.drawLine(Centre + QPointF(6, 6), Centre + QPointF(14, 14));
    P.setPen(QPen(QColor(32, 32, 32), 2));
    P.setBrush(QColor(200, 230, 255, 180));
    P.drawEllipse(Centre, 8, 8);
}

TFrmHint::TFrmHint(QWidget* Owner)
    : QWidget(Owner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmHint"));
    setWindowTitle(QStringLiteral("FrmHint"));
    setFont(SongFont(12));
    resize(332, 87);

    Label1 = new QLabel(QStringLiteral("正在统计，请稍候..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(SongFont(14));
    Label1->setGeometry(116, 40, 133, 14);

    Animate1 = new TAnimate(this);
    Animate1->setGeometry(16, 20, 80, 50);

    // The handler moves and starts Label1 and Animate1, so it runs only after both exist.
    FormCreate(this);
}

void TFrmHint::FormCreate(QObject*)
{
    // Exceptions are not silenced here: every handler of the screens goes through GuardEvent.
    HideCaptionBar(this);
    // "Resource/Turtle.avi" would need an AVI decoder, which this system does not have; the
    // find-folder animation keeps its places.
    Animate1->move(16, 20);
    Label1->move(116, 40);
    // The animation starts when the window is created, before it is shown.
    Animate1->SetActive(true);
}

void TFrmHint::Refresh()
{
    repaint();
    // Pending paints and layout are handled now, but clicks and keys stay queued, so the user
    // cannot act on screens during the wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmHint::HideCaptionBar(QWidget* Form)
{
    // Null widgets, child widgets and forms that are already frameless are left alone, so a second
    // call does nothing.
    if (!Form || !Form->isWindow() || Form->windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    // setWindowFlags hides the window and may move it, so the geometry is saved first, restored
    // afterwards, and the window is shown again if it was visible.
    const QRect Client = Form->geometry();
    const bool Visible = Form->isVisible();
    Form->setWindowFlags(Form->windowFlags() | Qt::FramelessWindowHint);
    Form->setGeometry(Client);
    if (Visible)
        Form->show();
    Form->update();
}

void TFrmHint::closeEvent(QCloseEvent* Event)
{
    setAttribute(Qt::WA_DeleteOnClose);
    QWidget::closeEvent(Event);
}

void TFrmHint::showEvent(QShowEvent* Event)
{
    // With no primary screen the window keeps its position.
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        move(Screen->availableGeometry().center() - rect().center());
    QWidget::showEvent(Event);
}

void TFrmHint::paintEvent(QPaintEvent*)
{
    // The thin border that stands where the caption bar was.
    QPainter P(this);
    P.setPen(palette().color(QPalette::Dark));
    // The -1 adjustments keep the right and bottom lines inside the widget.
    P.drawRect(rect().adjusted(0, 0, -1, -1));
}

std::unique_ptr<TFrmHint> ShowHint(QWidget* Owner, const QString& Text)
{
    auto Hint = std::make_unique<TFrmHint>(Owner);
    Hint->Label1->setText(Text);
    // Only the label is resized to fit the text; the window stays 332 by 87.
    Hint->Label1->adjustSize();
    Hint->show();
    Hint->Refresh();
    return Hint;
}

#pragma once
// The wait window that a screen shows around a long host call, and the caption-bar remover.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;

// The find-folder animation, drawn here (there is no animation decoder for AVI files).
class TAnimate : public QWidget {
    Q_OBJECT
public:
    explicit TAnimate(QWidget* Parent = nullptr);

    int StopFrame = 29;
    void SetActive(bool Active);
    bool Active() const { return FTimer.isActive(); }
    int Frame() const { return FFrame; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QTimer FTimer;
    int FFrame = 0;
};

class TFrmHint : public QWidget {
    Q_OBJECT
public:
    explicit TFrmHint(QWidget* Owner = nullptr);

    QLabel* Label1 = nullptr;
    TAnimate* Animate1 = nullptr;

    void FormCreate(QObject* Sender);
    // Paints at once, so the window shows before the host call that follows blocks.
    void Refresh();

    // Removes the caption bar of a bordered top-level form and keeps its client area.
    static void HideCaptionBar(QWidget* Form);

protected:
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
};

// A new wait window of Owner showing Text at once; the caller drops it when the wait is over.
std::unique_ptr<TFrmHint> ShowHint(QWidget* Owner, const QString& Text);

// The wait window a screen keeps while it shows it (not owning: the screen owns it).
extern QPointer<TFrmHint> FrmHint;

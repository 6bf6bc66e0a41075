#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// The About window: the product name and version over a rule, and a Close button.
// It has no title-bar buttons, so Close is the only way out; closing hides it and the
// next "About" shows the same window again, centred on the main window.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    // `mainWindow` is the window it centres on and stays above.
    explicit TForm2(QWidget* mainWindow = nullptr);

    // Shows the window modeless, or brings it back to the front when it is open.
    void showAbout();

    // "Close".
    void SpeedButton1Click();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QToolButton* SpeedButton1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

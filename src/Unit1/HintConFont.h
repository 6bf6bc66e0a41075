#pragma once

#include <QFont>
#include <QProxyStyle>

// The program's hint window. Qt draws every tooltip in one internal label whose font and
// colours belong to the application, and takes the delay before a tooltip from the
// style; so the hint window is a style over the one in force that answers the delay,
// and installing it also sets the hint font, its colour and the pale yellow behind it
// (the blue must stand on a light ground under every colour scheme). Border, placement
// and timing other than the delay stay the platform's.
class THintConFont : public QProxyStyle {
    Q_OBJECT
public:
    // The pointer rests this long before a hint shows (the platform default is far longer).
    static constexpr int kHintPause = 10;

    explicit THintConFont(const QString& baseStyle);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // Bold 10-point "Arial Narrow" (a metric-compatible narrow sans where that face is
    // not installed), drawn in pure blue.
    static QFont hintFont();

    // Puts the hint window in force for every hint of the application from now on.
    static void install();
};

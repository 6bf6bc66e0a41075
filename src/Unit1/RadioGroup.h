#pragma once

#include <QGroupBox>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QRadioButton;

// A captioned group of radio buttons read as one selected index. OnClick runs whenever
// an item becomes the selected one, whether the user picked it (mouse or arrow keys) or
// the program set ItemIndex; picking the item already selected changes nothing.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, int columns,
                QWidget* parent = nullptr);

    int ItemIndex() const; // -1 when nothing is selected
    void setItemIndex(int index);
    QRadioButton* button(int index) const;

    std::function<void()> OnClick;

private:
    QButtonGroup* group_;
};

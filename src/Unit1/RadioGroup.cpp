/*
 * Lays out a captioned box of radio buttons column by column and reads it as one index: each
 * button's id in the button group is its position in the item list.
 */
#include "Unit1/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 2, 8, 4);
    grid->setVerticalSpacing(0);
    // Rows per column, rounded up: 2 items in 2 columns give 1 row, so item 1 lands at row 0,
    // column 1.
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], this);
        group_->addButton(radio, i);
        grid->addWidget(radio, i % rows, i / rows);
    }
    // A change toggles two buttons, the old one off and the new one on; only the newly checked one
    // runs OnClick.
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && OnClick)
            OnClick();
    });
}

int TRadioGroup::ItemIndex() const {
    return group_->checkedId();
}

void TRadioGroup::setItemIndex(int index) {
    if (QAbstractButton* radio = group_->button(index))
        radio->setChecked(true);
}

QRadioButton* TRadioGroup::button(int index) const {
    return static_cast<QRadioButton*>(group_->button(index));
}

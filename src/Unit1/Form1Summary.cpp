// Show Summary, the grid cell summary and the quick print: the main window's side of
// the summary window.
#include "Unit1/Unit1.h"

#include "Unit3/Unit3.h"

void TForm1::FillSummary() {}

void TForm1::BitBtn2Click() {
    BitBtn1Click();
    if (Form3)
        Form3->showSummary();
}

void TForm1::Summary1Click() {
    BitBtn2Click();
}

void TForm1::SortGrid1DblClick() {}

void TForm1::SpeedButton1Click() {}

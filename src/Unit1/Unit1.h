#pragma once

// The main window. How a Calculate travels: the field texts go into itung, which
// writes its results back into the fields as formatted texts; when the multiple result
// panel is open, the mode switch (RadioGroup1Click) empties the output and total fields
// and reloads the increment lists, itung runs again, both lists go back to their
// smallest increment, the grid is cleared, varyClick and varxClick fill the headings
// from the fields, and hitung fills the 25 cells from the headings and the figures
// itung left. The window holds no arithmetic of its own: it reads texts from its
// controls, hands them to the core, and writes the texts it gets back.
//
// itung and hitung run on a worker thread (CalculationRunner.h) and return before they
// have ended: the step after each is handed to it as `then`, which runs once the
// calculation's results are in the window. Every handler below may throw (a refused
// text, an arithmetic fault); an error thrown by a handler or by any later step ends the
// whole chain, and only the connections to Qt's signals and the runner wrap a step in
// the application-wide report (Dialogs.h).

#include "core/Axes.h"
#include "core/ComputeMode.h"
#include "core/LoanFields.h"
#include "core/LoanFigures.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class NumericKeyFilter;
class TRadioGroup;
class CalculationRunner;
class TForm2;
class TForm3;
class ScheduleWindow;
namespace pelmora {
class TSortGrid;
}

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The summary and About windows, created after this one and owned by the application.
    void setForms(TForm3* summary, TForm2* about);
    TForm3* Form3 = nullptr;
    TForm2* Form2 = nullptr;

    // ---- state read from the controls
    pelmora::ComputeMode computeMode() const;
    bool includeTaxes() const;
    bool panelVisible() const;
    int MultipleResult1ImageIndex() const { return multipleResultImage_; }
    // The frequency list's selected item; -1 once the user has typed into it.
    int ComboBox1ItemIndex() const { return frequencyIndex_; }

    // ---- on creation: installs the hint window and its delay
    void FormCreate();

    // ---- input fields
    void ComboBox1Change();
    void perChange();
    void RadioGroup4Click();

    // What follows a calculation once its results are written (nothing when empty).
    using Then = std::function<void()>;

    // ---- Calculate
    void BitBtn1Click();
    void Calculate1Click();
    // Calculate, then `then`: itung, and the panel's refresh when the panel is open.
    void calculate(Then then);
    void itung(Then then = {});
    void hitung(Then then = {});

    // ---- compute mode switch
    void RadioGroup1Click();

    // ---- multiple result panel
    void SpeedButton2Click();
    void MultipleResult1Click();
    void SpeedButton3Click();
    void varxClick();
    void varyClick();
    void varxChange();
    void varyChange();

    // ---- commands
    void SpeedButton4Click();
    void Graphic1Click();
    void SpeedButton5Click();
    void About1Click();
    void AmortizationSchedule1Click();
    void Exit1Click();

    // ---- summary and print (Form1Summary.cpp)
    void FillSummary();
    void BitBtn2Click();
    void Summary1Click();
    void SortGrid1DblClick();
    void SpeedButton1Click();
    void PrintDialog1Click();
    void ExportPdf1Click();

    // ---- controls, by their designer names
    QFrame* Panel3 = nullptr; // toolbar band
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QLabel* Label19 = nullptr;

    QFrame* Panel2 = nullptr; // input area
    QFrame* Panel4 = nullptr; // loan fields
    QLineEdit* loan = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* frek = nullptr;
    QLineEdit* per = nullptr;
    QLineEdit* rat = nullptr;
    QLineEdit* pmt = nullptr;
    QLineEdit* tap = nullptr;
    QLineEdit* ip = nullptr;
    QLineEdit* tot = nullptr;
    QFrame* Panel5 = nullptr; // taxes and insurance
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    TRadioGroup* RadioGroup4 = nullptr;
    QFrame* Panel9 = nullptr; // commands
    TRadioGroup* RadioGroup1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    QFrame* Panel6 = nullptr; // multiple result panel
    QFrame* Panel7 = nullptr;
    QLabel* varyl = nullptr;
    QComboBox* vary = nullptr;
    QFrame* Panel8 = nullptr;
    QLabel* varxl = nullptr;
    QComboBox* varx = nullptr;
    QFrame* Panel10 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    pelmora::TSortGrid* SortGrid1 = nullptr;

    QFrame* Panel1 = nullptr; // status band
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* StatusText = nullptr;        // "Calculation cancelled." after a stop
    QPushButton* CancelButton = nullptr; // shows while a long calculation runs

    // Runs itung and hitung off the user-interface thread (CalculationRunner.h).
    CalculationRunner* calculations() const { return calculations_; }

    QMenu* file1 = nullptr;
    QAction* Calculate1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* PrintDialog1 = nullptr; // Print…: the print dialog
    QAction* ExportPdf1 = nullptr;   // Export as PDF…
    QAction* Exit1 = nullptr;
    QMenu* View1 = nullptr;
    QAction* Summary1 = nullptr;
    QAction* MultipleResult1 = nullptr;
    QAction* Graphic1 = nullptr;
    QAction* AmortizationSchedule1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* About1 = nullptr;

    // The calculation state itung and hitung share for the whole run.
    pelmora::LoanFigures figures;

    // The field texts as the calculation reads them, and the write-back of changed ones.
    pelmora::LoanFields readFields() const;
    void writeFields(const pelmora::LoanFields& fields);

    // Band heights and the client width; the window's client height follows the panel.
    static constexpr int kClientWidth = 595;
    static constexpr int kToolbarHeight = 39;
    static constexpr int kInputHeight = 211;
    static constexpr int kPanelHeight = 198;
    static constexpr int kStatusHeight = 28;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildToolbar();
    void buildLoanFields();
    void buildTaxesArea();
    void buildCommandArea();
    void buildResultPanel();
    void buildStatusBand();
    void buildMenu();
    void nameControls();
    void connectHandlers();
    void chainTabOrder();
    void nameListsByCaptions();

    void showPath();
    void hidePath();
    void setPanelShown(bool shown);
    void refreshPanel(Then then);
    void selectFirstIncrements();
    void fillHeadings(QComboBox* list, bool columns);
    QLineEdit* fieldOf(pelmora::LoanField field) const;

    NumericKeyFilter* FilterNumericKey = nullptr;
    QWidget* client_ = nullptr;
    int frequencyIndex_ = -1;
    int multipleResultImage_ = 0;
    int progressPosition_ = 0;
    int progressMaximum_ = 100;
    CalculationRunner* calculations_ = nullptr;
    bool centred_ = false;
    std::unique_ptr<ScheduleWindow> schedule_; // made when first asked for
};

// The commands of the menu and the toolbar that live on the main window itself.
#include "Unit1/Unit1.h"

#include "Unit1/ShellCommands.h"
#include "Unit2/Unit2.h"

#include <QApplication>

void TForm1::SpeedButton4Click() {
    shell::startDetached(shell::installedCalculator());
}

void TForm1::Graphic1Click() {
    SpeedButton4Click();
}

void TForm1::SpeedButton5Click() {
    shell::openDocument(shell::helpFilePath());
}

void TForm1::About1Click() {
    if (Form2)
        Form2->showAbout();
}

void TForm1::Exit1Click() {
    // Ends the event loop once this handler has returned; nothing is asked or saved.
    QApplication::quit();
}

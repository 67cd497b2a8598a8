// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Forms.h"

#include "app/Application.h"
#include "ui/APropos.h"
#include "ui/Main.h"

// Fills both globals through CreateForm, the main window first, since the application takes its
// first form as main.
TMainForm* MainForm = nullptr;
TAboutBox* AboutBox = nullptr;

void CreateForms(TApplication& application) {
  application.CreateForm(MainForm);
  application.CreateForm(AboutBox);
  MainForm->SetAboutBox(AboutBox);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The program's two windows, as the shell makes them at start-up: the main
// window first, then the About box, which the main window is handed.
#pragma once

class TApplication;
class TAboutBox;
class TMainForm;

extern TMainForm* MainForm;
extern TAboutBox* AboutBox;

// Makes both windows through the application, which owns them from then on.
void CreateForms(TApplication& application);

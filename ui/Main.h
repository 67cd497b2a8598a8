// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: a worksheet over the front-view drawing of the stool, its
// entry fields and result labels in the breaks of the dimension lines, the
// tool bar, the entry-mode group and the corner drawing with the two angles.
#pragma once

#include <QImage>
#include <QMargins>
#include <QRect>
#include <QWidget>

#include "ui/Placement.h"

class QScrollArea;
class TAboutBox;
class TAnnouncement;
class TBitBtn;
class TEdit;
class TImage;
class TLabel;
class TPanel;
class TRadioGroup;
class TSpeedButton;
struct TResultat;

class TMainForm : public QWidget {
  Q_OBJECT

public:
  explicit TMainForm(QWidget* parent = nullptr);

  TImage* Image1;
  TPanel* PanelButton;
  TEdit* EditLargeurHaut;
  TEdit* EditLargeurBas;
  TEdit* EditEpaisseurTraverse;
  TEdit* EditHauteurPravolin;
  TEdit* EditEpaisseurBarre;
  TEdit* EdithauteurBarreau;
  TLabel* LabelLargeur1;
  TLabel* LabelLargeur2;
  TLabel* LabelHauteur;
  TLabel* LabelLargeur3;
  TSpeedButton* SpeedButtonCalcul;
  TBitBtn* BitBtn1;
  TSpeedButton* SpeedButtonAbout;
  TRadioGroup* RadioGroup1;
  TEdit* EditAngle;
  TLabel* Label1;
  TSpeedButton* SpeedButtonPrint;
  TImage* Image2;
  TLabel* Label2;
  TLabel* Label3;

  // The client area's canvas inside the scroll area: it holds every control
  // and is what the window shows and prints.
  QWidget* ClientCanvas() const { return Client; }
  // The screen's logical resolution when the window was made.
  int PixelsPerInch;

  // The window's outer size in its layout, frame and title bar
  // included, its client area's, and the frame between them.
  static constexpr QSize OuterSize{910, 641};
  static constexpr QSize ClientSize{902, 614};
  static constexpr QMargins LayoutFrame{4, 23, 4, 4};
  // The area the controls cover; below it the window scrolls.
  static constexpr QSize LayoutExtent{897, 602};

  // Where the window opens on a screen of the given geometry and available
  // area for a frame of the given margins (none without a window manager):
  // its outer size centred on the screen, taken from the layout where the
  // window has no frame; when that size does not fit in the area, at the
  // largest size that fits, its place raised into the area's top-left corner.
  static TWindowPlace OpeningPlace(QRect screen, QRect area, QMargins frame);

  // The box the About button shows; the window does not own it.
  void SetAboutBox(TAboutBox* box) { About = box; }

  void SpeedButtonCalculClick();
  void RadioGroup1Click();
  void EditPress(TEdit* sender, char& key);
  void SpeedButtonAboutClick();
  // Printing, in MainPrinting.cpp: the print button asks, then prints the
  // client area's image on one landscape page.
  void SpeedButtonPrintClick();
  QImage CaptureClientImage();
  void PrintWindowImage();

  // The first showing places the window and activates it.
  void setVisible(bool visible) override;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Build();
  void Write(const char* target, const QString& text);
  // What a calculation wrote, as screen readers say it: the computed field
  // first, then the results.
  QString SpokenWrites(const TResultat& resultat) const;

  QScrollArea* Scroller;
  QWidget* Client;
  bool Placed = false;
  TAboutBox* About = nullptr;
  TAnnouncement* Announcer;
};

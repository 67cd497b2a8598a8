// The main window: a worksheet over the front-view drawing of the stool, its
// entry fields and result labels in the breaks of the dimension lines, the
// tool bar, the entry-mode group and the corner drawing with the two angles.
#pragma once

#include <QImage>
#include <QWidget>

class QScrollArea;
class TAboutBox;
class TBitBtn;
class TEdit;
class TImage;
class TLabel;
class TPanel;
class TRadioGroup;
class TSpeedButton;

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
  // included, and its client area's.
  static constexpr QSize OuterSize{910, 641};
  static constexpr QSize ClientSize{902, 614};
  // The area the controls cover; below it the window scrolls.
  static constexpr QSize LayoutExtent{897, 602};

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

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Build();
  void Write(const char* target, const QString& text);

  QScrollArea* Scroller;
  QWidget* Client;
  bool Placed = false;
  TAboutBox* About = nullptr;
};

// Where a window of the given outer size opens on a screen of the given size:
// centred, never past the top-left corner.
QPoint ScreenCenterPosition(QSize screen, QSize window);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Main.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "assets/Pictures.h"
#include "base/Exception.h"
#include "base/Latin1.h"
#include "calc/DecimalText.h"
#include "calc/Pravolin.h"
#include "ui/APropos.h"
#include "ui/Accessibility.h"
#include "ui/Controls.h"
#include "ui/FormBuilder.h"
#include "ui/HandlerErrors.h"
#include "ui/MessageForm.h"

namespace {

// The window's faces at their pixel heights.
constexpr TFontDesc FormFont{11, false, clWindowText, 13};
constexpr TFontDesc ResultFont{13, false, clWindowText, 16};
constexpr TFontDesc DegreeFont{16, true, clWindowText, 20};
constexpr TFontDesc BlueAngleFont{16, true, clBlue, 20};
constexpr TFontDesc RedAngleFont{16, true, clRed, 20};

// The position of each line is its mode's number: the group's ItemIndex is cast straight to
// TChoixSaisie, both for the calculation and for choosing the computed field. Reordering these
// texts without the enumeration would make a choice run another mode.
const char* const ModeItems[] = {
    "Saisie des largeurs basses et hautes",
    "Saisie de l'angle et de la largeur haute",
    "Saisie de l'angle et de la largeur basse",
};

using TRow = TControlDesc<TMainForm>;
#define CONTROL(member) PRAVOLIN_CONTROL(TMainForm, member)

// The window's controls in creation order, which is also their stacking order:
// pictures and labels first, the fields, tool bar and group above them.
const TRow Controls[] = {
    {.Kind = TKind::Image, CONTROL(Image1),
     .Look = {.Place = {0, 31, 655, 571}, .Picture = FrontViewPicture, .Role = "Vue de face du pravolin"}},
    {.Kind = TKind::Label, CONTROL(LabelLargeur1),
     .Look = {.Place = {304, 200, 36, 16}, .Font = &ResultFont, .Text = "Calcul", .Alignment = taRightJustify,
              .Role = "Largeur intérieure sous la traverse A", .Unit = "mm"}},
    {.Kind = TKind::Label, CONTROL(LabelLargeur2),
     .Look = {.Place = {304, 344, 36, 16}, .Font = &ResultFont, .Text = "Calcul", .Alignment = taRightJustify,
              .Role = "Largeur intérieure au-dessus de la barre B", .Unit = "mm"}},
    {.Kind = TKind::Label, CONTROL(LabelHauteur),
     .Look = {.Place = {120, 304, 36, 16}, .Font = &ResultFont, .Text = "Calcul", .Alignment = taRightJustify,
              .Role = "Longueur d'un pied", .Unit = "mm"}},
    {.Kind = TKind::Label, CONTROL(LabelLargeur3),
     .Look = {.Place = {304, 456, 36, 16}, .Font = &ResultFont, .Text = "Calcul", .Alignment = taRightJustify,
              .Role = "Largeur intérieure sous la barre B", .Unit = "mm"}},
    // The degree sign's first column would lie under the angle field: it stays blank.
    {.Kind = TKind::Label, CONTROL(Label1),
     .Look = {.Place = {224, 480, 7, 20}, .Color = clCaptionText, .Font = &DegreeFont, .Text = "°",
              .Role = "Degrés", .Indent = 1}},
    {.Kind = TKind::Image, CONTROL(Image2),
     .Look = {.Place = {664, 248, 225, 321}, .Picture = CornerPicture,
              .Role = "Coin du pravolin et ses angles de coupe"}},
    {.Kind = TKind::Label, CONTROL(Label2),
     .Look = {.Place = {768, 464, 27, 20}, .Font = &BlueAngleFont, .Text = "97°",
              .Role = "Angle entre le pied et la traverse", .Unit = ""}},
    {.Kind = TKind::Label, CONTROL(Label3),
     .Look = {.Place = {792, 376, 31, 20}, .Font = &RedAngleFont, .Text = "???", .Role = "Angle composé",
              .Unit = ""}},
    {.Kind = TKind::Panel, CONTROL(PanelButton), .TabOrder = 0,
     .Look = {.Place = {0, 0, 902, 31}, .AlignTop = true}},
    {.Kind = TKind::Edit, CONTROL(EditLargeurHaut), .TabOrder = 1,
     .Look = {.Place = {288, 48, 57, 21}, .Color = clYellow, .Text = "400", .Role = "Largeur haute"},
     .OnKeyPress = &TMainForm::EditPress},
    {.Kind = TKind::Edit, CONTROL(EditLargeurBas), .TabOrder = 4,
     .Look = {.Place = {288, 560, 57, 21}, .Color = clYellow, .Text = "600", .Role = "Largeur basse"},
     .OnKeyPress = &TMainForm::EditPress},
    {.Kind = TKind::Edit, CONTROL(EditEpaisseurTraverse), .TabOrder = 6,
     .Look = {.Place = {40, 120, 57, 21}, .Color = clAqua, .Text = "60", .Role = "Hauteur de la traverse A"},
     .OnKeyPress = &TMainForm::EditPress},
    {.Kind = TKind::Edit, CONTROL(EditHauteurPravolin), .TabOrder = 2,
     .Look = {.Place = {520, 304, 57, 21}, .Color = clAqua, .Text = "800", .Role = "Hauteur du pravolin"},
     .OnKeyPress = &TMainForm::EditPress},
    {.Kind = TKind::Edit, CONTROL(EditEpaisseurBarre), .TabOrder = 5,
     .Look = {.Place = {24, 392, 57, 21}, .Color = clAqua, .Text = "40", .Role = "Hauteur de la barre B"},
     .OnKeyPress = &TMainForm::EditPress},
    {.Kind = TKind::Edit, CONTROL(EdithauteurBarreau), .TabOrder = 3,
     .Look = {.Place = {568, 456, 57, 21}, .Color = clAqua, .Text = "200",
              .Role = "Hauteur du dessus de la barre B"},
     .OnKeyPress = &TMainForm::EditPress},
    {.Kind = TKind::RadioGroup, CONTROL(RadioGroup1), .TabOrder = 7,
     .Look = {.Place = {672, 40, 225, 185}, .Font = &FormFont, .Text = "Votre choix", .Items = ModeItems},
     .OnClick = &TMainForm::RadioGroup1Click},
    // The angle field takes typing as it stands: the key rule is for lengths.
    {.Kind = TKind::Edit, CONTROL(EditAngle), .TabOrder = 8,
     .Look = {.Place = {184, 480, 41, 21}, .Color = clBtnFace, .Text = "7", .Role = "Angle d'écartement des pieds"}},
    {.Kind = TKind::BitBtn, CONTROL(BitBtn1), .Parent = "PanelButton", .TabOrder = 0,
     .Look = {.Place = {8, 3, 75, 25}, .Picture = CloseGlyph}},
    {.Kind = TKind::SpeedButton, CONTROL(SpeedButtonCalcul), .Parent = "PanelButton",
     .Look = {.Place = {88, 3, 25, 25}, .Picture = CalculGlyph, .Hint = "Calculer", .Shortcut = "F9"},
     .OnClick = &TMainForm::SpeedButtonCalculClick},
    {.Kind = TKind::SpeedButton, CONTROL(SpeedButtonPrint), .Parent = "PanelButton",
     .Look = {.Place = {115, 4, 25, 25}, .Picture = PrintGlyph, .Hint = "Impression de la forme",
              .Shortcut = "Ctrl+P"},
     .OnClick = &TMainForm::SpeedButtonPrintClick},
    {.Kind = TKind::SpeedButton, CONTROL(SpeedButtonAbout), .Parent = "PanelButton",
     .Look = {.Place = {144, 4, 25, 25}, .Picture = AboutGlyph, .Hint = "A Propos", .Shortcut = "F1"},
     .OnClick = &TMainForm::SpeedButtonAboutClick},
};

#undef CONTROL

// The three fields that change role with the mode, in the order the mode
// group updates them.
TEdit* TMainForm::* const VariableFields[] = {&TMainForm::EditAngle, &TMainForm::EditLargeurHaut,
                                             &TMainForm::EditLargeurBas};

// A field the user fills in is enabled and yellow; the one the calculation fills in is disabled
// and takes the button-face grey, so it can't be typed into by mistake.
void SetEntryRole(TEdit* field, bool entry) {
  field->setEnabled(entry);
  field->SetColor(entry ? clYellow : clBtnFace);
}

}  // namespace

// Ties the three layout constants together at compile time: 902 + 4 + 4 = 910 wide and 614 + 23 +
// 4 = 641 high. Changing one of them alone stops the build.
static_assert(TMainForm::ClientSize.grownBy(TMainForm::LayoutFrame) == TMainForm::OuterSize);

// Pure arithmetic on its arguments, so it can be asked again for each frame. With LayoutFrame on a
// 1024 x 600 screen that is wholly available, the 641-pixel outer height doesn't fit: the centred
// place is (57, 0) and the client area becomes 902 x 573, 573 being 600 less the frame's 23 + 4.
// That is below LayoutExtent's 602, so the window scrolls vertically.
TWindowPlace TMainForm::OpeningPlace(QRect screen, QRect area, QMargins frame) {
  const QSize outer = frame.isNull() ? OuterSize : ClientSize.grownBy(frame);
  // ScreenCenterPosition gives an offset within the screen, not below zero; the screen's own
  // corner is added for a screen that doesn't start at the desktop's origin.
  const QPoint centred = screen.topLeft() + ScreenCenterPosition(screen.size(), outer);
  if (outer.width() <= area.width() && outer.height() <= area.height()) return {centred, ClientSize};
  // The position moves only right or down, to clear whatever the available area leaves out at the
  // left or top. The client size is cut in each direction separately, after taking the frame off
  // the area.
  return {QPoint(std::max(centred.x(), area.x()), std::max(centred.y(), area.y())),
          ClientSize.boundedTo(area.size().shrunkBy(frame))};
}

// The order counts: the font is set before Build, which lends it to the application, and the
// canvas exists before Build puts the controls on it. The window isn't placed here; that waits for
// the first showing.
TMainForm::TMainForm(QWidget* parent) : QWidget(parent) {
  InstallAccessibleInterfaces();
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QString::fromUtf8("Réalisation d'un pravolin"));
  setFont(MakeFont(FormFont));

  Scroller = new QScrollArea(this);
  Scroller->setFrameShape(QFrame::NoFrame);
  // The canvas follows the size of the viewport but never goes below its minimum size; once the
  // window is smaller than that, scroll bars appear instead of the drawing being squeezed.
  Scroller->setWidgetResizable(true);
  Scroller->setFocusPolicy(Qt::NoFocus);
  // Made without a parent because setWidget, below, hands it to the scroll area, which then owns
  // and deletes it.
  Client = new QWidget;
  Client->setObjectName(QStringLiteral("ClientCanvas"));
  Client->setMinimumSize(LayoutExtent);
  Scroller->setWidget(Client);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Scroller);

  Announcer = new TAnnouncement(this);

  Build();
  resize(ClientSize);
  // Read once and kept: printing divides by it to turn screen pixels into printer dots. At 96, the
  // 902-pixel width on a 600 dpi printer gives 5637.5, rounded to 5638 dots.
  PixelsPerInch = qRound(screen()->logicalDotsPerInch());
}

// Fills the public control pointers from the Controls table, so nothing may dereference one of
// them before MakeControls has run.
void TMainForm::Build() {
  TFormBuilder<TMainForm> builder(*this, Client);
  {
    // Qt lays out a new entry field's text in the application's font before
    // the field takes the window's: made while that font is the window's, the
    // fields never load the system's face, which nothing of the window shows.
    const QFont system = QGuiApplication::font();
    QGuiApplication::setFont(font());
    builder.MakeControls(Controls);
    // Put back at once, so that windows made later get the system's font and not this window's.
    QGuiApplication::setFont(system);
  }
  builder.ChainTabOrder();
  builder.ConnectHandlers();
  // The window isn't shown yet; Qt remembers the choice and gives the button the focus when the
  // window becomes active.
  BitBtn1->setFocus(Qt::OtherFocusReason);
  // The tool buttons take no focus: the window tells screen readers their keys.
  QStringList keys;
  // With the table's hints and shortcuts the description reads "Touches : Calculer F9, Impression
  // de la forme Ctrl+P, A Propos F1." A new tool button has to be added to this list to be
  // mentioned.
  for (const TSpeedButton* button : {SpeedButtonCalcul, SpeedButtonPrint, SpeedButtonAbout})
    keys << button->Hint() + QLatin1Char(' ') + button->shortcut().toString(QKeySequence::PortableText);
  setAccessibleDescription(QStringLiteral("Touches : ") + keys.join(QStringLiteral(", ")) + QLatin1Char('.'));
}

// Only the first showing places and activates the window; hiding it and showing it again leaves it
// where it stood.
void TMainForm::setVisible(bool visible) {
  const bool first = visible && !Placed;
  if (first) {
    Placed = true;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect screen = primary->geometry(), area = primary->availableGeometry();
    // Must come before QWidget::setVisible: the placer works from an event filter and has to see
    // the Show event. It places the window at once for LayoutFrame and calls the rule again for
    // each frame it learns of, hence the rectangles captured by value.
    PlaceByFrame(this, LayoutFrame, [screen, area](QMargins frame) { return OpeningPlace(screen, area, frame); });
  }
  QWidget::setVisible(visible);
  // With a window manager, showing the window makes it active; without one,
  // nothing but the window itself does.
  if (first) ActivateOnceShown(this);
}

// Gets the keys that the focused control left unhandled. Shift and the keypad are let through,
// while Ctrl, Alt and Meta combinations go on to the base class.
void TMainForm::keyPressEvent(QKeyEvent* event) {
  // A letter typed where nothing takes typing (a button, a mode item) answers
  // as the button with that accelerator.
  if ((event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier &&
      event->text().size() == 1) {
    // Lowered so that a capital answers like the small letter; the accelerator is compared in that
    // form.
    const QChar letter = event->text().front().toLower();
    for (TBitBtn* button : findChildren<TBitBtn*>()) {
      if (button->isEnabled() && button->isVisible() && button->Accelerator() == letter) {
        button->click();
        return;
      }
    }
  }
  QWidget::keyPressEvent(event);
}

// Finds the control by its object name, so the names the calculation gives as targets must match
// those of the controls on the canvas.
void TMainForm::Write(const char* target, const QString& text) {
  QWidget* control = Client->findChild<QWidget*>(QString::fromLatin1(target));
  if (auto* edit = qobject_cast<TEdit*>(control)) {
    edit->setText(text);
  } else if (auto* label = qobject_cast<TLabel*>(control)) {
    label->SetCaption(text);
  } else {
    // Reached for a name that no control bears, since qobject_cast of null is null, and for a
    // control that is neither a field nor a label. The message is in Latin-1, \xF4 being "ô".
    throw Exception(std::string("Contr\xF4le inconnu : ") + target);
  }
}

// Passes every field on as raw text, the computed one included; nothing is parsed or checked here,
// and the outcome comes back as a list of writes and an issue.
void TMainForm::SpeedButtonCalculClick() {
  TSaisie saisie;
  saisie.LargeurHaut = ToLatin1(EditLargeurHaut->text());
  saisie.LargeurBas = ToLatin1(EditLargeurBas->text());
  saisie.HauteurPravolin = ToLatin1(EditHauteurPravolin->text());
  saisie.HauteurBarreau = ToLatin1(EdithauteurBarreau->text());
  saisie.EpaisseurTraverse = ToLatin1(EditEpaisseurTraverse->text());
  saisie.EpaisseurBarre = ToLatin1(EditEpaisseurBarre->text());
  saisie.Angle = ToLatin1(EditAngle->text());
  saisie.Choix = static_cast<TChoixSaisie>(RadioGroup1->ItemIndex());

  const TResultat resultat = CalculerPravolin(saisie);
  // The writes are carried out whatever the issue, and before any box opens, so the window already
  // shows them behind the message.
  for (const TEcriture& ecriture : resultat.Ecritures)
    Write(ecriture.Cible, FromLatin1(ecriture.Texte));

  switch (resultat.Issue) {
    case TIssue::ok:
      // Has to follow the writes: SpokenWrites reads the texts back from the controls, not from
      // the result.
      Announcer->Announce(SpokenWrites(resultat));
      break;
    case TIssue::refus:
      ShowMessage(ApplicationTitle(), QStringLiteral("Valeurs saisies incorrectes"));
      break;
    case TIssue::erreur:
      ShowHandlerError(resultat.Erreur);
      break;
  }
}

// Fields and labels are gathered in two lists, so the computed field is spoken first wherever it
// stands among the writes. Only the angle is spoken in degrees (0xB0 is the degree sign); other
// fields are in millimetres.
QString TMainForm::SpokenWrites(const TResultat& resultat) const {
  QStringList fields, figures;
  for (const TEcriture& ecriture : resultat.Ecritures) {
    const QWidget* control = Client->findChild<QWidget*>(QString::fromLatin1(ecriture.Cible));
    if (const auto* edit = qobject_cast<const TEdit*>(control))
      fields << SpokenFigure(edit->accessibleName(), edit->text(),
                             edit == EditAngle ? QString(QChar(0xB0)) : QStringLiteral("mm"));
    else if (const auto* label = qobject_cast<const TLabel*>(control))
      figures << label->Spoken();
  }
  return (fields + figures).join(QStringLiteral(". ")) + QLatin1Char('.');
}

// One of the three fields is computed and the other two are typed. If ChampCalcule answers
// cvAngle, the angle turns grey and both widths yellow.
void TMainForm::RadioGroup1Click() {
  const TChampVariable computed = ChampCalcule(static_cast<TChoixSaisie>(RadioGroup1->ItemIndex()));
  // The enumerator serves as the index, so VariableFields must keep the order cvAngle,
  // cvLargeurHaut, cvLargeurBas, with values 0 to 2.
  for (const TChampVariable field : {cvAngle, cvLargeurHaut, cvLargeurBas})
    SetEntryRole(this->*VariableFields[field], field != computed);
}

// The key is passed by reference: what RegleTouche returns replaces the typed character for the
// caller.
void TMainForm::EditPress(TEdit*, char& key) { key = RegleTouche(key); }

void TMainForm::SpeedButtonAboutClick() {
  // Until SetAboutBox has been given a box the pointer is null, and the button does nothing.
  if (About) About->ShowModal();
}

#include "ui/Main.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "ui/APropos.h"
#include "ui/Controls.h"
#include "calc/DecimalText.h"
#include "base/Exception.h"
#include "base/Latin1.h"
#include "ui/MessageForm.h"
#include "assets/Pictures.h"
#include "calc/Pravolin.h"

namespace {

// The window is described in two desktop faces of another system, "MS Sans
// Serif" and "Arial"; Liberation Sans has Arial's metrics and stands in for
// both at the described pixel heights. Naming it directly spares a failed
// lookup and its fallback search at start-up.
constexpr const char* StandInFace = "Liberation Sans";

struct TFontDesc {
  int PixelHeight;  // character height
  bool Bold;
  QRgb Color;
  int LineHeight;  // height of one line of text
  bool Crisp;      // drawn without smoothing, as the bitmap face it stands for
};

constexpr TFontDesc FormFont{11, false, clWindowText, 13, true};    // MS Sans Serif, 8 points
constexpr TFontDesc ResultFont{13, false, clWindowText, 16, false};  // Arial
constexpr TFontDesc DegreeFont{16, true, clWindowText, 20, true};    // MS Sans Serif, bold
constexpr TFontDesc BlueAngleFont{16, true, clBlue, 20, true};
constexpr TFontDesc RedAngleFont{16, true, clRed, 20, true};

enum class TKind { Image, Label, Panel, Edit, SpeedButton, BitBtn, RadioGroup };

constexpr int NoTabStop = -1;

struct TControlDesc {
  TKind Kind;
  const char* Name;
  const char* Parent;  // null: the window's client area
  QRect Place;
  QRgb Color = clBtnFace;
  const TFontDesc* Font = nullptr;  // null: the window's font
  const char* Text = "";           // UTF-8
  int TabOrder = NoTabStop;
  TAlignment Alignment = taLeftJustify;
  QImage (*Picture)() = nullptr;  // picture or glyph
  const char* Hint = "";
  const char* Role = "";  // what the figure is, for screen readers
  bool KeyRule = false;   // a typed comma or full stop becomes the decimal separator
  int Indent = 0;         // blank columns before a label's text
};

// The window's controls in creation order, which is also their stacking order:
// pictures and labels first, the fields, tool bar and group above them.
const TControlDesc Controls[] = {
    {.Kind = TKind::Image, .Name = "Image1", .Parent = nullptr, .Place = {0, 31, 655, 571},
     .Picture = FrontViewPicture, .Role = "Vue de face du pravolin"},
    {.Kind = TKind::Label, .Name = "LabelLargeur1", .Parent = nullptr, .Place = {304, 200, 36, 16},
     .Font = &ResultFont, .Text = "Calcul", .Alignment = taRightJustify,
     .Role = "Largeur intérieure sous la traverse A"},
    {.Kind = TKind::Label, .Name = "LabelLargeur2", .Parent = nullptr, .Place = {304, 344, 36, 16},
     .Font = &ResultFont, .Text = "Calcul", .Alignment = taRightJustify,
     .Role = "Largeur intérieure au-dessus de la barre B"},
    {.Kind = TKind::Label, .Name = "LabelHauteur", .Parent = nullptr, .Place = {120, 304, 36, 16},
     .Font = &ResultFont, .Text = "Calcul", .Alignment = taRightJustify, .Role = "Longueur d'un pied"},
    {.Kind = TKind::Label, .Name = "LabelLargeur3", .Parent = nullptr, .Place = {304, 456, 36, 16},
     .Font = &ResultFont, .Text = "Calcul", .Alignment = taRightJustify,
     .Role = "Largeur intérieure sous la barre B"},
    {.Kind = TKind::Label, .Name = "Label1", .Parent = nullptr, .Place = {224, 480, 7, 20}, .Color = clCaptionText,
     .Font = &DegreeFont, .Text = "°", .Role = "Degrés", .Indent = 1},
    {.Kind = TKind::Image, .Name = "Image2", .Parent = nullptr, .Place = {664, 248, 225, 321}, .Picture = CornerPicture,
     .Role = "Coin du pravolin et ses angles de coupe"},
    {.Kind = TKind::Label, .Name = "Label2", .Parent = nullptr, .Place = {768, 464, 27, 20},
     .Font = &BlueAngleFont, .Text = "97°", .Role = "Angle entre le pied et la traverse"},
    {.Kind = TKind::Label, .Name = "Label3", .Parent = nullptr, .Place = {792, 376, 31, 20},
     .Font = &RedAngleFont, .Text = "???", .Role = "Angle composé"},
    {.Kind = TKind::Panel, .Name = "PanelButton", .Parent = nullptr, .Place = {0, 0, 902, 31}, .TabOrder = 0},
    {.Kind = TKind::Edit, .Name = "EditLargeurHaut", .Parent = nullptr, .Place = {288, 48, 57, 21},
     .Color = clYellow, .Text = "400", .TabOrder = 1, .Role = "Largeur haute", .KeyRule = true},
    {.Kind = TKind::Edit, .Name = "EditLargeurBas", .Parent = nullptr, .Place = {288, 560, 57, 21},
     .Color = clYellow, .Text = "600", .TabOrder = 4, .Role = "Largeur basse", .KeyRule = true},
    {.Kind = TKind::Edit, .Name = "EditEpaisseurTraverse", .Parent = nullptr, .Place = {40, 120, 57, 21},
     .Color = clAqua, .Text = "60", .TabOrder = 6, .Role = "Hauteur de la traverse A", .KeyRule = true},
    {.Kind = TKind::Edit, .Name = "EditHauteurPravolin", .Parent = nullptr, .Place = {520, 304, 57, 21},
     .Color = clAqua, .Text = "800", .TabOrder = 2, .Role = "Hauteur du pravolin", .KeyRule = true},
    {.Kind = TKind::Edit, .Name = "EditEpaisseurBarre", .Parent = nullptr, .Place = {24, 392, 57, 21},
     .Color = clAqua, .Text = "40", .TabOrder = 5, .Role = "Hauteur de la barre B", .KeyRule = true},
    {.Kind = TKind::Edit, .Name = "EdithauteurBarreau", .Parent = nullptr, .Place = {568, 456, 57, 21},
     .Color = clAqua, .Text = "200", .TabOrder = 3, .Role = "Hauteur du dessus de la barre B", .KeyRule = true},
    {.Kind = TKind::RadioGroup, .Name = "RadioGroup1", .Parent = nullptr, .Place = {672, 40, 225, 185},
     .Text = "Votre choix", .TabOrder = 7},
    {.Kind = TKind::Edit, .Name = "EditAngle", .Parent = nullptr, .Place = {184, 480, 41, 21}, .Color = clBtnFace,
     .Text = "7", .TabOrder = 8, .Role = "Angle d'écartement des pieds"},
    {.Kind = TKind::BitBtn, .Name = "BitBtn1", .Parent = "PanelButton", .Place = {8, 3, 75, 25}, .TabOrder = 0,
     .Picture = CloseGlyph},
    {.Kind = TKind::SpeedButton, .Name = "SpeedButtonCalcul", .Parent = "PanelButton", .Place = {88, 3, 25, 25},
     .Picture = CalculGlyph, .Hint = "Calculer"},
    {.Kind = TKind::SpeedButton, .Name = "SpeedButtonPrint", .Parent = "PanelButton", .Place = {115, 4, 25, 25},
     .Picture = PrintGlyph, .Hint = "Impression de la forme"},
    {.Kind = TKind::SpeedButton, .Name = "SpeedButtonAbout", .Parent = "PanelButton", .Place = {144, 4, 25, 25},
     .Picture = AboutGlyph, .Hint = "A Propos"},
};

const char* const ModeItems[] = {
    "Saisie des largeurs basses et hautes",
    "Saisie de l'angle et de la largeur haute",
    "Saisie de l'angle et de la largeur basse",
};

// Which of the three fields that change role with the mode are entries.
struct TModeRoles {
  bool Angle, LargeurHaut, LargeurBas;
};
constexpr TModeRoles RolesByMode[] = {
    /* csLargeurs */ {false, true, true},
    /* csAngleLargeurHaut */ {true, true, false},
    /* csAngleLargeurBas */ {true, false, true},
};

QFont MakeFont(const TFontDesc& desc) {
  QFont font(QString::fromLatin1(StandInFace));
  font.setPixelSize(desc.PixelHeight);
  font.setBold(desc.Bold);
  if (desc.Crisp) {
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
  }
  return font;
}

void SetEntryRole(TEdit* field, bool entry) {
  field->setEnabled(entry);
  field->SetColor(entry ? clYellow : clBtnFace);
}

}  // namespace

QPoint ScreenCenterPosition(QSize screen, QSize window) {
  return {std::max(0, (screen.width() - window.width()) / 2), std::max(0, (screen.height() - window.height()) / 2)};
}

TMainForm::TMainForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QString::fromUtf8("Réalisation d'un pravolin"));
  setFont(MakeFont(FormFont));

  Scroller = new QScrollArea(this);
  Scroller->setFrameShape(QFrame::NoFrame);
  Scroller->setWidgetResizable(true);
  Scroller->setFocusPolicy(Qt::NoFocus);
  Client = new QWidget;
  Client->setObjectName(QStringLiteral("ClientCanvas"));
  Client->setMinimumSize(LayoutExtent);
  Scroller->setWidget(Client);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Scroller);

  Build();
  resize(ClientSize);
  PixelsPerInch = qRound(screen()->logicalDotsPerInch());
}

void TMainForm::Build() {
  std::vector<std::pair<const TControlDesc*, QWidget*>> built;
  const auto find = [&built](const char* name) -> QWidget* {
    for (const auto& [desc, widget] : built)
      if (qstrcmp(desc->Name, name) == 0) return widget;
    throw Exception(std::string("Contr\xF4le inconnu : ") + name);
  };

  for (const TControlDesc& desc : Controls) {
    QWidget* parent = desc.Parent ? find(desc.Parent) : Client;
    const QString text = QString::fromUtf8(desc.Text);
    QWidget* widget = nullptr;
    switch (desc.Kind) {
      case TKind::Image: {
        auto* image = new TImage(parent);
        image->SetPicture(desc.Picture());
        image->setAccessibleName(QString::fromUtf8(desc.Role));
        widget = image;
        break;
      }
      case TKind::Label: {
        auto* label = new TLabel(parent, desc.Alignment, desc.Font->LineHeight);
        label->setFont(MakeFont(*desc.Font));
        label->SetColor(desc.Color);
        label->SetFontColor(desc.Font->Color);
        label->setGeometry(desc.Place);
        // The stand-in face draws the degree sign from its cell's first
        // column, which lies under the angle field: the described face leaves
        // that column blank.
        label->setIndent(desc.Indent);
        label->SetCaption(text);
        label->setAccessibleDescription(QString::fromUtf8(desc.Role));
        widget = label;
        break;
      }
      case TKind::Panel:
        widget = new TPanel(parent);
        break;
      case TKind::Edit: {
        auto* edit = new TEdit(parent);
        edit->SetColor(desc.Color);
        edit->setText(text);
        edit->setAccessibleName(QString::fromUtf8(desc.Role));
        if (desc.KeyRule) edit->SetOnKeyPress([this](TEdit* sender, char& key) { EditPress(sender, key); });
        widget = edit;
        break;
      }
      case TKind::SpeedButton: {
        auto* button = new TSpeedButton(parent);
        button->SetGlyph(NormalGlyph(desc.Picture()));
        button->SetHint(QString::fromUtf8(desc.Hint));
        widget = button;
        break;
      }
      case TKind::BitBtn:
        widget = new TBitBtn(parent, bkClose, NormalGlyph(desc.Picture()));
        break;
      case TKind::RadioGroup: {
        QStringList items;
        for (const char* item : ModeItems) items << QString::fromUtf8(item);
        auto* group = new TRadioGroup(parent, text, items, FormFont.LineHeight);
        group->SetBounds(desc.Place);
        group->SetItemIndex(0);
        widget = group;
        break;
      }
    }
    widget->setObjectName(QString::fromLatin1(desc.Name));
    if (desc.Kind != TKind::Label && desc.Kind != TKind::RadioGroup) widget->setGeometry(desc.Place);
    built.emplace_back(&desc, widget);
  }

  PanelButton = static_cast<TPanel*>(find("PanelButton"));
  PanelButton->AlignTop();

  // The tab order: the window's controls by their order, a container standing
  // for the controls it holds.
  const auto byTabOrder = [&built](const char* parent) {
    std::vector<std::pair<int, QWidget*>> stops;
    for (const auto& [desc, widget] : built)
      if (desc->TabOrder != NoTabStop && qstrcmp(desc->Parent ? desc->Parent : "", parent) == 0)
        stops.emplace_back(desc->TabOrder, widget);
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return stops;
  };
  std::vector<QWidget*> chain;
  for (const auto& [order, widget] : byTabOrder("")) {
    if (widget == PanelButton) {
      for (const auto& [inner, child] : byTabOrder("PanelButton")) chain.push_back(child);
    } else if (auto* group = qobject_cast<TRadioGroup*>(widget)) {
      for (int i = 0; i < group->Count(); ++i) chain.push_back(group->Item(i));
    } else {
      chain.push_back(widget);
    }
  }
  for (size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);

  Image1 = static_cast<TImage*>(find("Image1"));
  EditLargeurHaut = static_cast<TEdit*>(find("EditLargeurHaut"));
  EditLargeurBas = static_cast<TEdit*>(find("EditLargeurBas"));
  EditEpaisseurTraverse = static_cast<TEdit*>(find("EditEpaisseurTraverse"));
  EditHauteurPravolin = static_cast<TEdit*>(find("EditHauteurPravolin"));
  EditEpaisseurBarre = static_cast<TEdit*>(find("EditEpaisseurBarre"));
  EdithauteurBarreau = static_cast<TEdit*>(find("EdithauteurBarreau"));
  LabelLargeur1 = static_cast<TLabel*>(find("LabelLargeur1"));
  LabelLargeur2 = static_cast<TLabel*>(find("LabelLargeur2"));
  LabelHauteur = static_cast<TLabel*>(find("LabelHauteur"));
  LabelLargeur3 = static_cast<TLabel*>(find("LabelLargeur3"));
  SpeedButtonCalcul = static_cast<TSpeedButton*>(find("SpeedButtonCalcul"));
  BitBtn1 = static_cast<TBitBtn*>(find("BitBtn1"));
  SpeedButtonAbout = static_cast<TSpeedButton*>(find("SpeedButtonAbout"));
  RadioGroup1 = static_cast<TRadioGroup*>(find("RadioGroup1"));
  EditAngle = static_cast<TEdit*>(find("EditAngle"));
  Label1 = static_cast<TLabel*>(find("Label1"));
  SpeedButtonPrint = static_cast<TSpeedButton*>(find("SpeedButtonPrint"));
  Image2 = static_cast<TImage*>(find("Image2"));
  Label2 = static_cast<TLabel*>(find("Label2"));
  Label3 = static_cast<TLabel*>(find("Label3"));

  // Wired last, so that nothing runs while the window is built.
  connect(SpeedButtonCalcul, &TSpeedButton::clicked, this, &TMainForm::SpeedButtonCalculClick);
  connect(RadioGroup1, &TRadioGroup::Click, this, &TMainForm::RadioGroup1Click);
  connect(SpeedButtonAbout, &TSpeedButton::clicked, this, &TMainForm::SpeedButtonAboutClick);
  connect(SpeedButtonPrint, &TSpeedButton::clicked, this, &TMainForm::SpeedButtonPrintClick);

  BitBtn1->setFocus(Qt::OtherFocusReason);
}

void TMainForm::showEvent(QShowEvent* event) {
  if (!Placed) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    move(primary->geometry().topLeft() + ScreenCenterPosition(primary->geometry().size(), OuterSize));
    Placed = true;
  }
  QWidget::showEvent(event);
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
  // A letter typed where nothing takes typing (a button, a mode item) answers
  // as the button with that accelerator.
  if ((event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier &&
      event->text().size() == 1) {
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

void TMainForm::Write(const char* target, const QString& text) {
  QWidget* control = Client->findChild<QWidget*>(QString::fromLatin1(target));
  if (auto* edit = qobject_cast<TEdit*>(control)) {
    edit->setText(text);
  } else if (auto* label = qobject_cast<TLabel*>(control)) {
    label->SetCaption(text);
  } else {
    throw Exception(std::string("Contr\xF4le inconnu : ") + target);
  }
}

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
  for (const TEcriture& ecriture : resultat.Ecritures)
    Write(ecriture.Cible, FromLatin1(ecriture.Texte));

  switch (resultat.Issue) {
    case TIssue::ok:
      break;
    case TIssue::refus:
      ShowMessage(QGuiApplication::applicationDisplayName(), QStringLiteral("Valeurs saisies incorrectes"));
      break;
    case TIssue::erreur:
      std::rethrow_exception(resultat.Erreur);
  }
}

void TMainForm::RadioGroup1Click() {
  const TModeRoles& roles = RolesByMode[RadioGroup1->ItemIndex()];
  SetEntryRole(EditAngle, roles.Angle);
  SetEntryRole(EditLargeurHaut, roles.LargeurHaut);
  SetEntryRole(EditLargeurBas, roles.LargeurBas);
}

void TMainForm::EditPress(TEdit*, char& key) { key = RegleTouche(key); }

void TMainForm::SpeedButtonAboutClick() {
  if (About) About->ShowModal();
}

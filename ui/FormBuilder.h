// SPDX-License-Identifier: GPL-3.0-or-later
// Windows as data: a window's controls stand in one table of rows (kind,
// member, name, parent, place, colours, font, text, tab order, picture, hint,
// accessible role, handlers), and one builder makes the controls from it,
// stores each in its member of the window, chains the tab order and connects
// the handlers.
#pragma once

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Exception.h"
#include "ui/Controls.h"
#include "ui/HandlerErrors.h"

// A face at a pixel height: the window's text is laid out in pixels.
struct TFontDesc {
  int PixelHeight;  // character height
  bool Bold;
  QRgb Color;
  int LineHeight;  // height of one line of text
};

// The program's own face (assets/Faces.h), a strike for each face of the
// layouts, with the metrics of the sans-serif face they are drawn for: every
// text of the windows is drawn the same crisp way, one-pixel strokes without
// smoothing, on every system. A character the strikes lack comes from the
// system's fonts, as Qt finds them.
QFont MakeFont(const TFontDesc& desc);

enum class TKind {
  Image,        // TImage: a picture pixel for pixel
  Label,        // TLabel: opaque, one line, as wide as its text
  Panel,        // TPanel: raised bevel
  Edit,         // TEdit: entry field
  SpeedButton,  // TSpeedButton: tool button with a glyph and a hint
  BitBtn,       // TBitBtn of kind bkClose
  RadioGroup,   // TRadioGroup with its Items
  Bevel,        // QFrame: a lowered ring around a raised one
  Banner,       // TBanner: a QLabel showing a picture at its size
  Caption,      // QLabel as large as its text in Font, wrapping beyond WrapWidth
  Button,       // QPushButton that closes its dialog with ModalResult
};

constexpr int NoTabStop = -1;

// Stores a made control in the member `Member` of its window, checking that
// the row's kind made the member's class.
template <class T>
struct TMemberTraits;
template <class TForm, class TControl>
struct TMemberTraits<TControl* TForm::*> {
  using Form = TForm;
  using Control = TControl;
};

template <auto Member>
void BindControl(typename TMemberTraits<decltype(Member)>::Form& form, QWidget* control) {
  using TControl = typename TMemberTraits<decltype(Member)>::Control;
  auto* typed = qobject_cast<TControl*>(control);
  if (!typed) throw Exception("Contr\xF4le d'une autre sorte : " + control->objectName().toStdString());
  form.*Member = typed;
}

// The row's member: Field<&TMainForm::EditLargeurHaut>.
template <auto Member>
constexpr auto Field = &BindControl<Member>;

// What a control looks like and shows; which fields a kind reads is said
// beside the kind.
struct TControlLook {
  // Caption: the left edge (or the middle when Centred) and the top; the size
  // follows the text.
  QRect Place;
  QRgb Color = clBtnFace;
  const TFontDesc* Font = nullptr;  // null: the window's font; a label and a caption name theirs
  const char* Text = "";            // UTF-8
  TAlignment Alignment = taLeftJustify;
  TScaledPicture::TLoader Picture = nullptr;  // picture or glyph, at each of its scales
  const char* Hint = "";
  const char* Shortcut = "";  // a tool button's key anywhere in its window ("F9")
  const char* Role = "";      // what the control shows, for screen readers
  // A label that shows a figure: the unit after its value, "" where the text
  // carries it; null for any other label.
  const char* Unit = nullptr;
  int Indent = 0;         // blank columns before a label's text
  bool AlignTop = false;  // a panel docked at the top, as wide as its parent
  std::span<const char* const> Items = {};  // a radio group's items
  bool Centred = false;
  int WrapWidth = 0;  // 0: one line
  bool Default = false;
  bool Hidden = false;  // an edit that shows its text as bullets: a password
};

template <class TForm>
struct TControlDesc {
  TKind Kind;
  void (*Member)(TForm&, QWidget*);  // Field<&TForm::Member>
  const char* Name;
  const char* Parent = nullptr;  // null: the window's client area
  int TabOrder = NoTabStop;
  TControlLook Look;
  void (TForm::*OnClick)() = nullptr;
  void (TForm::*OnKeyPress)(TEdit* sender, char& key) = nullptr;
  int ModalResult = 0;  // a button that closes its dialog with this result
};

// The member and the name of a row, which are the same word.
#define PRAVOLIN_CONTROL(TForm, member) .Member = Field<&TForm::member>, .Name = #member

// Makes one control of the kind from its look (FormBuilder.cpp).
QWidget* MakeControl(TKind kind, const TControlLook& look, QWidget* parent);

template <class TForm>
class TFormBuilder {
public:
  using TDesc = TControlDesc<TForm>;

  // client: the widget the rows without a parent go into.
  TFormBuilder(TForm& form, QWidget* client) : Form(form), Client(client) {}

  // Makes the rows' controls in order, which is also their stacking order.
  void MakeControls(std::span<const TDesc> rows) {
    for (const TDesc& desc : rows) {
      QWidget* control = MakeControl(desc.Kind, desc.Look, desc.Parent ? Find(desc.Parent) : Client);
      control->setObjectName(QString::fromLatin1(desc.Name));
      desc.Member(Form, control);
      Built.emplace_back(&desc, control);
    }
  }

  // The tab order: the window's controls by their order, a container
  // standing for the controls it holds and a radio group for its items.
  void ChainTabOrder() {
    std::vector<QWidget*> chain;
    AddTabStops(nullptr, chain);
    for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
  }

  // Last, so that nothing runs while the window is built. Every handler runs
  // through RunHandler: what it throws reaches the error display, never Qt.
  void ConnectHandlers() {
    TForm* form = &Form;
    for (const auto& [desc, control] : Built) {
      if (const auto handler = desc->OnClick) {
        const auto run = [form, handler] { RunHandler([&] { (form->*handler)(); }); };
        if (auto* group = qobject_cast<TRadioGroup*>(control))
          QObject::connect(group, &TRadioGroup::Click, form, run);
        else
          QObject::connect(static_cast<QAbstractButton*>(control), &QAbstractButton::clicked, form, run);
      }
      if (const auto handler = desc->OnKeyPress) {
        static_cast<TEdit*>(control)->SetOnKeyPress([form, handler](TEdit* sender, char& key) {
          RunHandler([&] { (form->*handler)(sender, key); });
        });
      }
      if constexpr (std::is_base_of_v<QDialog, TForm>) {
        if (const int result = desc->ModalResult) {
          QObject::connect(static_cast<QAbstractButton*>(control), &QAbstractButton::clicked, form,
                           [form, result] { form->done(result); });
        }
      }
    }
  }

private:
  QWidget* Find(const char* name) const {
    for (const auto& [desc, control] : Built)
      if (qstrcmp(desc->Name, name) == 0) return control;
    throw Exception(std::string("Contr\xF4le inconnu : ") + name);
  }

  void AddTabStops(const char* parent, std::vector<QWidget*>& chain) const {
    std::vector<std::pair<const TDesc*, QWidget*>> stops;
    for (const auto& entry : Built)
      if (entry.first->TabOrder != NoTabStop && qstrcmp(entry.first->Parent, parent) == 0) stops.push_back(entry);
    std::stable_sort(stops.begin(), stops.end(),
                     [](const auto& a, const auto& b) { return a.first->TabOrder < b.first->TabOrder; });
    for (const auto& [desc, control] : stops) {
      if (desc->Kind == TKind::Panel) {
        AddTabStops(desc->Name, chain);
      } else if (auto* group = qobject_cast<TRadioGroup*>(control)) {
        for (int i = 0; i < group->Count(); ++i) chain.push_back(group->Item(i));
      } else {
        chain.push_back(control);
      }
    }
  }

  TForm& Form;
  QWidget* Client;
  std::vector<std::pair<const TDesc*, QWidget*>> Built;
};

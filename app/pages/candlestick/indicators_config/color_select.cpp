#include "pages/candlestick/indicators_config/color_select.h"

#include <QPainter>

#include "framework/overlay.h"
#include "pages/candlestick/constants.h"
#include "widgets/flow_layout.h"
#include "widgets/notify.h"
#include "widgets/tap_target.h"

namespace velkan {

namespace {

// A rounded colour swatch that reports a tap, of the hand or of the keyboard.
class Swatch24 : public QWidget {
 public:
  Swatch24(QString name, QColor color, std::function<void()> onTap) : name_(std::move(name)), color_(color) {
    setFixedSize(ColorSelect::kSwatch, ColorSelect::kSwatch);
    setCursor(Qt::PointingHandCursor);
    setToolTip(name_);
    setAccessibleName(name_);
    makeTapTarget(this, std::move(onTap));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawRoundedRect(QRectF(rect()), 4, 4);
  }

 private:
  QString name_;
  QColor color_;
};

}  // namespace

ColorSelect::ColorSelect(goproto::quant::indicator::IndicatorPaintConfig* paint, QWidget* parent)
    : QFrame(parent), field_(paint, "Color"), color_(QString::fromStdString(paint->color())) {
  setFixedHeight(kHeight);
  setMinimumWidth(kHeight);
  setCursor(Qt::PointingHandCursor);
  setToolTip(color_);
  setAccessibleName(QStringLiteral("选择颜色"));
  makePickerField(this, [this] { openPalette(); });
}

QColor ColorSelect::shown() const { return textColor(this, colorSwatch(color_)); }

void ColorSelect::openPalette() {
  // The dialog sizes its content by its size hint, which a flowing layout cannot give before it
  // knows its width: the block's height is counted here from the fixed width.
  const int perRow = (kPaletteWidth + kSpacing) / (kSwatch + kSpacing);
  const int count = static_cast<int>(materialColors().size());
  const int rows = (count + perRow - 1) / perRow;
  auto* panel = new QWidget;
  panel->setFixedSize(kPaletteWidth, rows * kSwatch + (rows - 1) * kSpacing);
  auto* flow = new FlowLayout(panel, kSpacing, kSpacing);
  flow->setContentsMargins(0, 0, 0, 0);
  QWidget* current = nullptr;
  for (const auto& [name, swatch] : materialColors()) {
    auto* s = new Swatch24(name, textColor(this, swatch), [this, name = name] { choose(name); });
    if (name == color_) current = s;
    flow->addWidget(s);
  }
  panel_ = panel;
  AlertOptions options;
  options.content = panel;
  options.buttonText = QStringLiteral("关闭");
  alert(QStringLiteral("选择颜色"), std::move(options));
  // The palette opens on the line's colour, as every picker opens on its value: the keys go on
  // from there.
  if (current) current->setFocus(Qt::OtherFocusReason);
}

void ColorSelect::choose(const QString& name) {
  field_.write(form::toFieldValue(name));
  color_ = name;
  setToolTip(color_);
  update();
  if (panel_) {
    if (Overlay* o = Overlay::of(panel_)) o->closeWith();
  }
}

void ColorSelect::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(shown());
  p.drawRoundedRect(QRectF(rect()), 4, 4);
}

}  // namespace velkan

#include "pages/my/user_card.h"

#include <QPainter>

#include "controllers/user_controller.h"
#include "framework/page.h"
#include "pages/my/my_page_controller.h"
#include "widgets/form_container.h"
#include "widgets/tap_target.h"

namespace velkan {
namespace {

constexpr int kMargin = 16;

}  // namespace

UserCard::UserCard(MyPageController* controller, QWidget* parent) : QWidget(parent), controller_(controller) {
  // Not Fixed: a fixed height would be the one of its size hint, at any width.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  if (auto* user = UserController::current())
    watch(
        this, [this] { update(); }, user->loginInfo);
  makeTapTarget(this, [this] {
    if (lg(this)) controller_->activateMenuItem(nullptr);
  });
  // A stop only where a tap does something: on a narrow window Tab passes it by.
  followWindowWidth(this, [this] { setFocusPolicy(lg(this) ? Qt::StrongFocus : Qt::NoFocus); });
}

QString UserCard::name() const {
  auto* user = UserController::current();
  if (!user || !user->loginInfo()) return {};
  return QString::fromStdString(user->loginInfo()->accountinfo().name());
}

int UserCard::heightForWidth(int width) const { return static_cast<int>((width - 2 * kMargin) / 2.4) + 2 * kMargin; }

void UserCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
  p.setPen(Qt::NoPen);
  p.setBrush(palette().color(QPalette::Button));  // the primary container colour
  p.drawRoundedRect(card, 12, 12);
  QFont f = font();
  f.setPixelSize(20);
  p.setFont(f);
  p.setPen(palette().color(QPalette::Link));  // the secondary colour
  p.drawText(card.adjusted(20, 20, -20, -20), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name());
}

}  // namespace velkan

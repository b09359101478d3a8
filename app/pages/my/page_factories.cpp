/*
 * myPageFactory returns a builder that, on each run, makes a new page for `key`. The page holds an
 * app bar titled `key` above a centred label with the same text. The label's palette is copied
 * with only WindowText changed to the placeholder text colour, so the label is greyed out.
 */
#include "pages/my/page_factories.h"

#include <QLabel>
#include <QVBoxLayout>

#include "framework/page.h"
#include "widgets/widgets.h"

namespace velkan {

std::function<QWidget*()> myPageFactory(const QString& key) {
  return [key]() -> QWidget* {
    // Not provided yet: the entry's title on an empty page.
    auto* page = new Page;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new AppBar(key));
    auto* text = new QLabel(key);
    text->setAlignment(Qt::AlignCenter);
    QPalette muted = text->palette();
    muted.setColor(QPalette::WindowText, muted.color(QPalette::PlaceholderText));
    text->setPalette(muted);
    column->addWidget(text, 1);
    return page;
  };
}

}  // namespace velkan

/*
 * Stores the text, then emits changed() carrying the stored copy.
 */
#include "widgets/form_field/text_controller.h"

namespace velkan::form {

void TextController::setText(const QString& text) {
  text_ = text;
  emit changed(text_);
}

}  // namespace velkan::form

/*
 * Connects each source's change to the build, then builds once to start current.
 */
#include "framework/observable.h"

namespace velkan {

void watchNotifiers(QObject* view, std::initializer_list<Notifier*> sources, std::function<void()> build) {
  for (Notifier* n : sources) QObject::connect(n, &Notifier::changed, view, build);
  build();
}

}  // namespace velkan

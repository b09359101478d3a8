#pragma once
// The idle check's walk through the app, once the demo user is logged in: what polls is opened
// and closed as a user would, so that what keeps polling afterwards shows in the local gateway's
// log. A step that does not come true is reported through the demo (Demo::fail) and the walk goes
// on without it.

class QWidget;

namespace velkan::demo {
class Demo;
}

namespace velkan::idle_check {

// Every home tab, the option board, a deep back-test's result, then a quote detail page opened
// from 智选 with its 交易 and 策略 panels, each closed again; ends on 我的.
void walkPollingPages(demo::Demo& d, int dwellMs);

// The quote detail page of the most traded futures contract, open on its 成交 tab; returns the
// tick list's table (nullptr when it did not show).
QWidget* openTickList(demo::Demo& d);

}  // namespace velkan::idle_check

#pragma once
// Tab moves between the controls of a window, never from cell to cell of a table or a list. The
// toolkit's tables take Tab for their own cell cursor, and do so as well when the focus is on a
// control they hold (a tick in their header, a button over a row) and the table itself takes no
// focus: Tab then moved an invisible cursor round the cells, wrapping at the end, and the focus
// stayed where it was for good. Inside a view the arrows move, as everywhere in the app.
//
//   velkan::letTabPastViews();   // once, for the whole application (the root window does it)

namespace velkan {

// Installs the rule on the application object; calling it again changes nothing.
void letTabPastViews();

}  // namespace velkan

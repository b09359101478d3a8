#pragma once
// A toggle that changes in place under the pointer, as a check box does, pressed each way a hand
// does (kCountedToggleWays), twice: every press flips it once, the presses of a double click
// included.
//
//   test::expectOneFlipPerPress([&] { return chip(A); }, [&] { return chosen(A); },
//                               [&] { ASSERT_TRUE(settled()); });

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QObject>
#include <functional>

#include "user_input.h"

namespace velkan::test {

// `find` gives the toggle (found again around each press), `isOn` what it switches; `settle`
// waits for what a flip sets off, and may check it.
inline void expectOneFlipPerPress(const std::function<QAbstractButton*()>& find, const std::function<bool()>& isOn,
                                  const std::function<void()>& settle) {
  for (const auto& way : kCountedToggleWays) {
    for (int round = 0; round < 2; ++round) {  // from where it was, then from where that left it
      SCOPED_TRACE(::testing::Message() << way.how << ", round " << round);
      QAbstractButton* toggle = find();
      ASSERT_NE(toggle, nullptr);
      const bool before = isOn();
      int clicks = 0;
      QObject counting;  // ends the count with this round
      QObject::connect(toggle, &QAbstractButton::clicked, &counting, [&] { ++clicks; });
      way.toggle(toggle);
      settle();
      EXPECT_EQ(clicks, way.flips);
      EXPECT_EQ(isOn(), before != (way.flips % 2 == 1));
      ASSERT_NE(find(), nullptr);
      EXPECT_EQ(find()->isChecked(), isOn());
    }
  }
}

}  // namespace velkan::test

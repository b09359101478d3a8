#include <gtest/gtest.h>

#include "goproto/quant/msg/msg.pb.h"
#include "goproto/quant/qgate/qgate.pb.h"

namespace {

using goproto::quant::msg::Msg;
using goproto::quant::qgate::QGateReq;
using goproto::quant::qgate::QGateRsp;

// The two-level envelope must survive a round trip with the inner message intact,
// including selectors that have no name in BigCmd.
TEST(Envelope, NestedRoundTripKeepsInnerFields) {
  Msg inner;
  inner.set_cmd(3521);
  inner.set_bigcmd(54);
  inner.set_serveraddr("10.0.0.1:7001");
  inner.set_body(std::string("\x00\x01\xff", 3));
  inner.mutable_logininfo()->set_token("t");
  inner.mutable_logininfo()->set_clienttype(goproto::quant::msg::CLIENT_TYPE_WINDOWS);

  QGateReq wrapper;
  *wrapper.mutable_msg() = inner;
  Msg outer;
  outer.set_cmd(1001);
  outer.set_bigcmd(goproto::quant::msg::BIG_CMD_QGATE);
  outer.set_body(wrapper.SerializeAsString());

  Msg outerBack;
  ASSERT_TRUE(outerBack.ParseFromString(outer.SerializeAsString()));
  QGateRsp readBack;  // same layout as QGateReq: field 1 is the inner envelope
  ASSERT_TRUE(readBack.ParseFromString(outerBack.body()));
  EXPECT_EQ(readBack.msg().cmd(), 3521u);
  EXPECT_EQ(readBack.msg().bigcmd(), 54u);
  EXPECT_EQ(readBack.msg().serveraddr(), "10.0.0.1:7001");
  EXPECT_EQ(readBack.msg().body(), std::string("\x00\x01\xff", 3));
  EXPECT_EQ(readBack.msg().logininfo().clienttype(), goproto::quant::msg::CLIENT_TYPE_WINDOWS);
}

// Spellings reach the gateway in metadata and text forms, so they must stay the server's.
TEST(Envelope, EnumNamesKeepServerSpelling) {
  EXPECT_EQ(goproto::quant::msg::ClientType_Name(goproto::quant::msg::CLIENT_TYPE_ANDRIOD), "CLIENT_TYPE_ANDRIOD");
  EXPECT_EQ(goproto::quant::msg::PlatformType_Name(goproto::quant::msg::PLATFORM_TYPE_UNKNOW), "PLATFORM_TYPE_UNKNOW");
}

}  // namespace

#pragma once
// Every gateway command the app sends, as typed descriptors in velkan::gateway::cmd.
// Code that needs only one service's commands includes that service's header instead.

#include "command/account_commands.h"
#include "command/admin_commands.h"
#include "command/divozi_relay_commands.h"
#include "command/invest_recommend_commands.h"
#include "command/product_commands.h"
#include "command/push_commands.h"
#include "command/qgate_commands.h"
#include "command/quote_commands.h"
#include "command/quote_stat_commands.h"
#include "command/simulator_commands.h"
#include "command/trade_report_commands.h"
#include "command/velkan_commands.h"

// The parties' commands called by name on either engine, beside the trade's
// (a purchase or a sale names its party) and the ledger's (the chart).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "parties/commands.h"
#include "tests/trade/trade_engine_fixture.h"

namespace parties_test {

class PartyEngineTest : public trade_test::TradeEngineTest {
 protected:
  using TradeEngineTest::ok;
  using TradeEngineTest::refused;

  Result<Json> party_call(const std::string& name, const Json& args) {
    for (const auto& [command, function] : parties::session_commands()) {
      if (command == name) return function(session(), args);
    }
    return trade_test::call(session(), name, args);
  }
  Json pok(const std::string& name, const Json& args) {
    auto answer = party_call(name, args);
    EXPECT_TRUE(answer.ok()) << name << " " << args.dump() << ": " << answer.error();
    return answer.ok() ? *answer : Json();
  }
  std::string prefused(const std::string& name, const Json& args) {
    auto answer = party_call(name, args);
    EXPECT_FALSE(answer.ok()) << name << " " << args.dump() << " succeeded: " << (answer.ok() ? answer->dump() : "");
    return answer.ok() ? "" : answer.error();
  }

  // A new supplier or client with the given fields; answers it.
  Json party(const std::string& genre, const std::string& nom, Json more = Json::object()) {
    more["genre"] = genre;
    more["raison_sociale"] = nom;
    return pok("add_tiers", {{"tiers", more}});
  }
};

#define PARTIES_ON_BOTH_ENGINES(suite)                                                                       \
  INSTANTIATE_TEST_SUITE_P(Engines, suite,                                                                   \
                           ::testing::Values(ledger_test::Engine::sqlite, ledger_test::Engine::postgres), \
                           ledger_test::engine_name)

}  // namespace parties_test

// An ISF plugin's frei0r module: a colour shows as one colour control with its alpha beside it,
// a point as one position, and what hosts set through them reaches the program.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Frei0rModule.h"

namespace {

TEST(IsfFrei0rTest, ColoursAndPointsAreOneControlEach) {
  Frei0rModule module(ISF_SOLID_FREI0R);
  ASSERT_TRUE(module.Loaded()) << module.Error();
  f0r_plugin_info_t info{};
  module.getPluginInfo(&info);
  struct Case {
    const char* name;
    int type;
  };
  const Case kCases[] = {{"level", F0R_PARAM_DOUBLE},  {"Tint", F0R_PARAM_COLOR},
                         {"Tint A", F0R_PARAM_DOUBLE}, {"flip", F0R_PARAM_BOOL},
                         {"band", F0R_PARAM_DOUBLE},   {"centre", F0R_PARAM_POSITION}};
  ASSERT_EQ(info.num_params, static_cast<int>(sizeof(kCases) / sizeof(kCases[0])));
  for (int i = 0; i < info.num_params; ++i) {
    f0r_param_info_t param{};
    module.getParamInfo(&param, i);
    EXPECT_STREQ(param.name, kCases[i].name) << "parameter " << i;
    EXPECT_EQ(param.type, kCases[i].type) << kCases[i].name;
  }

  constexpr unsigned kSize = 16;
  f0r_instance_t instance = module.construct(kSize, kSize);
  ASSERT_NE(instance, nullptr);
  // Defaults as the file gives them, read back the way hosts read them.
  f0r_param_color_t tint{};
  module.getParamValue(instance, &tint, 1);
  EXPECT_FLOAT_EQ(tint.r, 1.0f);
  EXPECT_FLOAT_EQ(tint.g, 0.5f);
  f0r_param_position_t centre{};
  module.getParamValue(instance, &centre, 5);
  EXPECT_DOUBLE_EQ(centre.x, 0.25);
  EXPECT_DOUBLE_EQ(centre.y, 0.75);

  tint = {0.4f, 0.0f, 0.0f};
  module.setParamValue(instance, &tint, 1);
  centre = {0.6, 0.1};
  module.setParamValue(instance, &centre, 5);
  std::vector<uint32_t> frame(kSize * kSize, 0u);
  module.update(instance, 0.0, nullptr, frame.data());
  // red = tint.r x level 1 x 0.5, blue = centre.x (the switch is off).
  const uint32_t pixel = frame[kSize * kSize / 2];
  EXPECT_NEAR(static_cast<int>(pixel & 0xFFu), 51, 2) << std::hex << pixel;
  EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFFu), 153, 2) << std::hex << pixel;
  module.destruct(instance);
}

}  // namespace

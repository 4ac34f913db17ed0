// A plugin module loaded as a host loads it, on a real context: its clock reads a time the test
// sets, host inputs sit in larger allocations, and frames are compared pixel by pixel.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EglContext.h"
#include "PluginClock.h"
#include "vantorel/host/Instance.h"
#include "vantorel/host/Module.h"

class HostedPluginTest : public EglContextTest {
 protected:
  using Rgba = std::vector<int>;
  using Expectation = std::function<Rgba(int x, int y)>;

  void TearDown() override;

  // Opens the module, redirects its clock to time 0 and makes an instance of the target's size.
  void Load(const std::string& path);
  static void SetSeconds(double seconds);
  // A host input: the picture at the allocation's lower left, magenta around it.
  void AddInput(const std::function<Rgba(int, int)>& picture, uint32_t allocationWidth,
                uint32_t allocationHeight);
  // One frame at the given time, with every input added, read back bottom row first.
  std::vector<uint8_t> Frame(double seconds);
  // A frame against the expectation, each channel within tolerance; the first difference told.
  void ExpectFrame(double seconds, const Expectation& expected, int tolerance);

  vantorel::host::Module module_;
  std::unique_ptr<vtool::PluginClock> clock_;
  vantorel::host::Instance instance_;

 private:
  std::vector<GLuint> inputs_;
  std::vector<std::unique_ptr<TextureRecord>> records_;
};

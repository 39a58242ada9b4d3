// Makes a font engine the current one for the life of a scope and restores the previous one.
#pragma once

#include <memory>

#include "graphics/fonts.h"

namespace zef::test {

class EngineScope {
public:
  explicit EngineScope(std::shared_ptr<TFontEngine> Engine) : FOld(CurrentFontEngine()) {
    SetFontEngine(std::move(Engine));
  }
  ~EngineScope() { SetFontEngine(FOld); }
  EngineScope(const EngineScope&) = delete;
  EngineScope& operator=(const EngineScope&) = delete;

private:
  std::shared_ptr<TFontEngine> FOld;
};

} // namespace zef::test

#include "class_a/standard/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace qvt {

std::string typeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace qvt

#pragma once
// The cell description: a JSON document that gives a virtual controller its
// program (see channel/README.md for the format). Every model also holds the
// controller's own built-in types and routines. A document that does not
// describe a program is refused with a CellError that says where and why.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "channel/symbols/ProgramModel.h"

namespace rob::vc {

class CellError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// name says where the text came from, in the messages.
std::shared_ptr<const ProgramModel> ReadCell(std::string_view cellText, const std::string& name);
std::shared_ptr<const ProgramModel> ReadCellFile(const std::string& path);

// The program every new controller starts with.
const std::shared_ptr<const ProgramModel>& DefaultProgram();

// The built-in cell document and the controller's own symbols, as JSON.
extern const std::string_view kDefaultCell;
extern const std::string_view kControllerSymbols;

}  // namespace rob::vc

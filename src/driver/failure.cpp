#include "driver/failure.h"

void report(std::ostream& err, const std::string& inputName, const failure& f) {
  err << "relalg: " << inputName << ':' << f.line << ':';
  if (f.column != 0) err << f.column << ':';
  err << ' ' << f.message << std::endl;
}

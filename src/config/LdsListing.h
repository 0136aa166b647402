// The listing of the loaded tables that the aggregate compiler appends to the compile log
// after a good compile: header, sources, photometries, attributes, constraints, elements and
// global angles, with the labels the catalogue's makers read.
#pragma once

#include <string>
#include <vector>

namespace fendrel::config {

// The listing's lines for the description path.
std::vector<std::string> AggregateListing(const std::string &ldsPath);

} // namespace fendrel::config

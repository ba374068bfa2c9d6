#pragma once
// Crude reads of the configuration files for the checks that need a few of
// their values (the files write one element a line, in the tree's folder).
#include <string>
#include <vector>

namespace contentcheck {

std::string readFile(const std::string& path);
// The values of attribute `attribute` of every element `element` of a text.
std::vector<std::string> attributeValues(const std::string& text, const std::string& element,
                                         const std::string& attribute);
// The Value of every property named `name` ("<... Name="name" Value="..."/>").
std::vector<std::string> propertyValues(const std::string& text, const std::string& name);
// The items of a list such as "Place01; Place02", split at any of the
// separators, each trimmed of spaces and tabs, empty ones left out.
std::vector<std::string> splitList(const std::string& text, const char* separators = ";");
// The parts of a text between each `open` and the following `close`.
std::vector<std::string> blocks(const std::string& text, const std::string& open, const std::string& close);

}  // namespace contentcheck

#pragma once

#include <map>
#include <string>
#include <string_view>

// Every coding tool whose usage is read counts as one of the pet's vehicles. The usage tool and the
// coding tools spell one tool many ways ("Claude Code", "claude", "kilo-code", "Devin CLI"); these
// functions give every spelling one stable client ID and that ID a display name. Usage records keep
// the raw names; callers normalise where they need identity.
namespace roam::Vehicle {

// The canonical client ID of a raw client name; empty when nothing of the name survives.
std::string normalizeClientID(std::string_view rawName);

// The display name of a raw client name: the known tool's name, else the raw name capitalised word by
// word ("aider" → "Aider", "Kilo Code" → "Kilo Code").
std::string toolName(std::string_view rawName);

// Canonical client ID → display name of every tool with a name of its own.
const std::map<std::string, std::string, std::less<>>& names();

}  // namespace roam::Vehicle

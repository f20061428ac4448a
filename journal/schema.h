#pragma once
// The journal's tables, version by version. A new file is built by the same steps that bring an
// old one up to date, so the path from the first version is taken by every file.
namespace velmora::journal::schema {

// Each step takes the file from version `from` to `from + 1`, inside the caller's transaction.
struct Step {
    int from;
    const char* sql;
};

extern const Step kSteps[];
extern const int kStepCount;

} // namespace velmora::journal::schema

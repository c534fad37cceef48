/*
 * Pairs each input with the name and format of its result. OutDirJobs and DroppedJobs build the
 * whole list first and then pass it to CheckBatch, so a clash is found before any job is returned.
 * A fault that concerns one picture is stored in its job instead of thrown, and such jobs are left
 * out of the clash checks. SingleJob makes its one job without these checks.
 */
#include "host/names/batch_jobs.h"

#include <algorithm>
#include <iterator>

#include "host/names/drop_names.h"
#include "host/names/result_names.h"
#include "host/pictures/output_formats.h"
#include "host/system/files.h"
#include "host/system/host_error.h"
#include "host/system/text.h"

namespace kzhost {
namespace {

// The batch refused whole: two results on one file (told as `sameFile`,
// with `hint` when it has one), or a result on one of the pictures.
void CheckBatch(const std::vector<Job>& jobs, HostFault sameFile = HostFault::ResultsOnOneFile,
                const std::string& hint = "") {
    // An argument that names no picture has no result to check.
    std::vector<Job> checked;
    std::copy_if(jobs.begin(), jobs.end(), std::back_inserter(checked), [](const Job& job) { return !job.fault; });

    std::vector<std::wstring> outputs;
    // Full paths make different spellings comparable: a.png and .\a.png come out the same.
    for (const Job& job : checked) outputs.push_back(FullPath(job.output));
    for (std::size_t i = 0; i < checked.size(); ++i) {
        // Starting at i + 1 compares each pair once, so four jobs take at most six comparisons,
        // and no job meets itself.
        for (std::size_t j = i + 1; j < checked.size(); ++j) {
            if (SameName(outputs[i], outputs[j])) {
                throw HostError(sameFile, {{"first", Utf8(checked[i].input)},
                                           {"second", Utf8(checked[j].input)},
                                           {"file", Utf8(checked[i].output)},
                                           {"hint", hint}});
            }
        }
    }
    // No result there yet (a new folder): no identity is asked (a slow question under wine).
    const auto missing = [](const Job& job) { return KindOf(job.output) == PathKind::Missing; };
    // A result that does not exist yet cannot be one of the pictures. This also returns when every
    // job has a fault and the list is empty.
    if (std::all_of(checked.begin(), checked.end(), missing)) return;
    std::vector<FileIdentity> inputs;
    for (const Job& job : checked) {
        // An input without an identity is left out, since no result could be matched to it.
        if (auto identity = IdentityOf(job.input)) inputs.push_back(*identity);
    }
    // Each result is held against all the inputs, not only its own: the first picture's result
    // could otherwise replace the second picture before it is read.
    for (const Job& job : checked) {
        const auto identity = IdentityOf(job.output);
        if (identity && std::find(inputs.begin(), inputs.end(), *identity) != inputs.end()) {
            throw HostError(HostFault::ResultReplacesPicture, {{"file", Utf8(job.output)}});
        }
    }
}

}  // namespace

// Needs at least one input; only the first is used.
Job SingleJob(const CommandLine& line) {
    Job job{line.inputs[0], line.outputPath, SingleOutputFormat(line), {}};
    job.skipExisting = line.skipExisting;
    return job;
}

std::vector<Job> OutDirJobs(const ExpandedInputs& expanded) {
    const CommandLine& line = expanded.line;
    // Needs --out-dir to be set, since the optional is dereferenced here.
    CheckFolderName(*line.outDir, HostFault::RoleOutputFolder);
    std::wstring folder = *line.outDir;
    // Either separator is accepted at the end: "out" becomes "out\", while "out/" stays as it is.
    if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    const std::wstring extension = Widen(OutputFormatOf(line.outDirFormat).extensions[0]);
    const std::wstring name = line.nameTemplate.value_or(kDefaultNameTemplate);
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < line.inputs.size(); ++i) {
        const std::wstring& input = line.inputs[i];
        // `faults` runs parallel to `inputs`, so both take the same index. With folder "out\",
        // extension ".png" and the stem as name, cat.jpg goes to out\cat.png.
        jobs.push_back({input, folder + ExpandNameTemplate(name, NameOf(input)) + extension, line.outDirFormat,
                        expanded.faults[i]});
        Job& job = jobs.back();
        job.skipExisting = line.skipExisting;
        try {
            // A job that already has a fault keeps it. A bad result name becomes this job's fault,
            // and the loop goes on with the next picture.
            if (!job.fault) CheckOutputName(job.output);
        } catch (const HostError& error) {
            job.fault = error;
        }
    }
    // Two pictures of one stem tell apart by their extensions, unless the
    // template has them already.
    const bool hasExtension = name.find(L"{ext}") != std::wstring::npos;
    // cat.png and cat.jpg both become cat.png when only the stem is used; the suggested template
    // gives cat-png and cat-jpg.
    CheckBatch(jobs, hasExtension ? HostFault::ResultsOnOneFile : HostFault::ResultsOnOneFileUseName,
               "\"{name}-{ext}\"");
    return jobs;
}

std::vector<Job> DroppedJobs(const ExpandedInputs& expanded) {
    const CommandLine& line = expanded.line;
    // A copy, because `expanded` is const; NewNamesBeside gets it before the loop, so a fault
    // added there reaches the job.
    std::vector<ArgumentFault> faults = expanded.faults;
    const std::vector<std::wstring> outputs = NewNamesBeside(line.inputs, faults);
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < line.inputs.size(); ++i) {
        // The closing true sets keepExisting: the name is free now, but a file could take it
        // before the commit.
        jobs.push_back({line.inputs[i], outputs[i], OutputFormat::Png, faults[i], true});
    }
    CheckBatch(jobs);
    return jobs;
}

}  // namespace kzhost

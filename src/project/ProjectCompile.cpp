#include "project/ProjectCompile.h"

#include "common/Messages.h"
#include "platform/Paths.h"
#include "project/ProjectBuild.h"

namespace quillon {

ProjectCompileReport compileProject(HelpProject& project, CompilerOptions& options, Progress& progress,
                                    const DateTimeValue& when, bool warningsWindowOpen) {
  ProjectCompileReport report;
  DirectoryLock lock;
  if (!project.lockForWrite(lock)) {
    // Another program holds the project, or its name is none to write under.
    report.saved = project.validName() ? srBusy : srWriteFailed;
    report.problem = project.problem();
    return report;
  }
  if (project.anyChanged()) {
    report.saved = project.saveAll();
    if (report.saved != srSaved) {
      // Compiling the files as they are would leave the changes out.
      report.problem = project.problem();
      return report;
    }
  }
  BuildResult built = buildIncludeList(project, progress, when);
  if (!built) {
    report.problem = built.problem;
    report.result.status = ecCreateStream;
    report.result.errorFile = built.problem.file;
    report.undetectable = true;
    report.undetectableText =
        undetectableErrorText(report.result.errorFile, 0, report.result.status, compilerMessage(report.result.status));
    return report;
  }
  report.built = true;

  CompileTarget target;
  target.name = project.projectDirRelative();
  target.directory = project.projectDir();
  target.copyHelpDirs = project.info().copyHelpDir;
  target.copySymbolDirs = project.info().copySymbDir;
  target.helpTarget = project.info().target;
  report.result = compileHelp(target, options, static_cast<uint32_t>(project.topics().size()), progress);
  removeFile(project.includeListPath());

  const CompileResult& r = report.result;
  bool failed = false;
  if (r.status > 1000 && project.settings().viewWarnings && !warningsWindowOpen) {
    report.openWarnings = true;
    failed = true;
  }
  if (r.fatal()) {
    // Code 1000 is fatal too, though it has no entry to look up.
    failed = true;
    if (r.status < 1000) {
      report.located = locateError(project, r.errorFile, r.errorPosition, r.includeLevelLeft);
      TTopicEntry* e = report.located.entry;
      // The editor cannot show a place beyond the topic's text.
      if (e && e->hasText && report.located.offsetInTopic > static_cast<int64_t>(e->text.size()))
        report.located.entry = nullptr;
    }
    if (!report.located.entry) {
      report.undetectable = true;
      report.undetectableText = undetectableErrorText(r.errorFile, r.errorPosition, r.status, r.message());
    }
  }
  report.succeeded = !failed;
  return report;
}

}  // namespace quillon

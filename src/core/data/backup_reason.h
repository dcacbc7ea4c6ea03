#pragma once

namespace rembrix {

// Why a copy of the library was made. Copies made before a step that destroys or replaces
// data are kept longer than the daily ones; `unknown` is a copy from before reasons were kept.
enum class BackupReason { unknown, atStart, beforeDeletion, beforeImport, beforeRestore };

} // namespace rembrix

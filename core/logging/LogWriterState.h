#pragma once

/// State of a log writer that talks to a service.
enum class LogWriterState { NONE = 0, INITIALIZING = 1, READY = 2, WRITING = 4, ERROR = 10 };

#pragma once

/// Kept for the settings tools, which name it; records format themselves (MLogData::ToJSONString
/// and ToXMLString).
class MLogFormatter {};

#pragma once

/// The command tab, the inspector and value editing read and change private state and call
/// methods: only a developer build (GAME_DEVELOPER_TOOLS) reaches them.
#ifdef GAME_DEVELOPER_TOOLS
inline constexpr bool kDeveloperBuild = true;
#else
inline constexpr bool kDeveloperBuild = false;
#endif

#ifndef HANDOVERFILES_H
#define HANDOVERFILES_H

// The fixed board paths of the files the cloud event link hands over to the agent, the
// updaters and the next start, and reads back. No other name is ever written.
namespace HandOverFiles {

inline constexpr char kNewSerialInfo[] = "/root/newSerialInfo.txt";
inline constexpr char kNewModelInfo[] = "/root/newModelInfo.txt";
// The agent's credentials: they belong to the identity and go when it changes.
inline constexpr char kCredentials[] = "/creds.cfg";

inline constexpr char kMenuUpdatesFolder[] = "/root/updates/menu";
inline constexpr char kMenuUpdateInfo[] = "/root/updates/menuUpdateInfo.txt";
inline constexpr char kMenuUpdateStatus[] = "/root/updates/menuUpdateStatus.txt";

inline constexpr char kFirmwareUpdatesFolder[] = "/root/updates/firmware";
inline constexpr char kFirmwareUpdateInfo[] = "/root/updates/firmwareUpdateInfo.txt";
inline constexpr char kFirmwareUpdateResult[] = "/root/updates/firmwareUpdateResult.txt";

} // namespace HandOverFiles

#endif // HANDOVERFILES_H

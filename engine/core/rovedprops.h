// Typed access to the engine's named properties and the names of its jobs.
//
// A property call through _set/_get passes its values as C variable
// arguments: a value of another type than the object reads, or one value too
// few, goes unnoticed by the compiler and the object then reads garbage. A
// Property names one property of one kind of object (job, client or engine)
// together with the types the object reads for it, and SetProperty and
// GetProperty pass exactly those types: a wrong value type, a wrong count, a
// job property given to a client or a read-only property set all fail to
// compile.
//
//   SetProperty(pJob, kBody, pData, dwLength);
//   DWORD dwType = ReadProperty(pJob, kErrType);
//
// The names live in zav::roved::names, which holds nothing else, so a file
// that uses them may take them in with one using-directive. Each protocol
// family adds the names of its own jobs and properties there.
#pragma once

#include <type_traits>

#include "roved.h"

namespace zav {
namespace roved {

// Which ways a property goes. Most are set and read with the same types;
// some are only read (results) or only set (requests, actions).
enum PropertyAccess : unsigned { kPropertyRead = 1, kPropertyWrite = 2, kPropertyReadWrite = 3 };

// A property of objects of type Object, set with values of the types V and
// read into pointers to them. A buffer read (a char buffer and its length)
// is written Property<..., char, DWORD>: it is read into a char* and a DWORD*.
template <class Object, unsigned Access, class... V>
struct Property {
    const char* lpszName;
};

template <class... V>
using JobProperty = Property<IJob, kPropertyReadWrite, V...>;
template <class... V>
using JobSetting = Property<IJob, kPropertyWrite, V...>;
template <class... V>
using JobResult = Property<IJob, kPropertyRead, V...>;
template <class... V>
using ClientProperty = Property<IClient, kPropertyReadWrite, V...>;
template <class... V>
using ClientSetting = Property<IClient, kPropertyWrite, V...>;
template <class... V>
using ClientResult = Property<IClient, kPropertyRead, V...>;
template <class... V>
using EngineSetting = Property<IEngine, kPropertyWrite, V...>;
template <class... V>
using EngineResult = Property<IEngine, kPropertyRead, V...>;

// The object's own answer to _set.
template <class Object, unsigned Access, class... V>
requires((Access & kPropertyWrite) !=
         0) inline int SetProperty(std::type_identity_t<Object>* pObject,
                                   Property<Object, Access, V...> prop,
                                   std::type_identity_t<V>... values) {
    return pObject->_set(prop.lpszName, values...);
}

// Fills what the object knows; what it does not know stays as it was.
template <class Object, unsigned Access, class... V>
requires((Access & kPropertyRead) !=
         0) inline int GetProperty(std::type_identity_t<Object>* pObject,
                                   Property<Object, Access, V...> prop,
                                   std::type_identity_t<V>*... pValues) {
    return pObject->_get(prop.lpszName, pValues...);
}

// The value of a one-value property, or fallback when the object leaves it
// unset.
template <class Object, unsigned Access, class V>
requires((Access & kPropertyRead) != 0) inline V
    ReadProperty(std::type_identity_t<Object>* pObject, Property<Object, Access, V> prop,
                 std::type_identity_t<V> fallback = V()) {
    V value = fallback;
    pObject->_get(prop.lpszName, &value);
    return value;
}

namespace names {

// ---- Jobs of the engine itself (registered by every engine) ----
inline constexpr char kJobOpen[] = "CTAJob_Open";
inline constexpr char kJobHeartBeat[] = "CTAJob_HeartBeat";
inline constexpr char kJobPushing[] = "CTAJob_Pushing";
inline constexpr char kJobClose[] = "CTAJob_Close";
inline constexpr char kJobCloseEx[] = "CTAJob_CloseEx";
inline constexpr char kJobClosed[] = "CTAJob_Closed";
inline constexpr char kJobRAW[] = "CTAJob_RAW";

// ---- Properties of every job ----
// The result: its type (0 for success), code and text.
inline constexpr JobProperty<DWORD> kErrType{"ErrType"};
inline constexpr JobProperty<DWORD> kErrCode{"ErrCode"};
inline constexpr JobProperty<const char*> kErrInfo{"ErrInfo"};
// The caller's kind of job, kept with the job.
inline constexpr JobProperty<DWORD> kJobType{"JobType"};
// The caller's text kept with the job.
inline constexpr JobProperty<const char*> kJobDataString{"JobDataString"};
// The caller's value given to CreateJob.
inline constexpr JobResult<UINT64> kJobData{"JobData"};
// The name of the job's class.
inline constexpr JobResult<const char*> kObjClsName{"ObjClsName"};
// The job's client, as an IClient* (see ClientOfJob).
inline constexpr JobResult<void*> kJobClient{"Client"};
// Seconds the job may wait for its answer.
inline constexpr JobSetting<DWORD> kJobTimeOut{"JobTimeOut"};
// Takes one more reference, given back with Release.
inline constexpr JobSetting<> kAddRef{"AddRef"};

// ---- Jobs with a body (requests and answers of the binary jobs) ----
// The request body when set, the answer body when read; the job keeps a copy.
inline constexpr JobProperty<const void*, DWORD> kBody{"Body"};
// The option block of a raw request.
inline constexpr JobProperty<const void*, DWORD> kOption{"Option"};
// The command number of a raw request.
inline constexpr JobProperty<DWORD> kCmdNo{"CmdNo"};

// ---- The open job ----
// Lets the engine choose the host by load (nonzero) or not.
inline constexpr JobSetting<int> kUseBalance{"UseBalance"};
// Opens the host of this number within the client's cluster.
inline constexpr JobSetting<DWORD> kOpenHostID{"HostID"};
// Prefers IPv6 addresses (bit 0).
inline constexpr JobSetting<int> kUseIPV6{"UseIPV6"};

// ---- Properties of every client ----
// Device, build name, client type, client version ("1.2.3"), entry point,
// persistent flag, encryption level, weak-algorithm flag, PKI type, OEM
// name, login id and password.
inline constexpr ClientSetting<const char*, const char*, unsigned, const char*, unsigned, unsigned,
                               unsigned, int, unsigned, const char*, const char*, const char*>
    kIdentityInfo{"IdentityInfo"};
// The host the client is bound to.
inline constexpr ClientResult<DWORD> kHostID{"HostID"};
// The cluster and host the client is bound to (left alone when unbound).
inline constexpr ClientResult<DWORD, DWORD> kClusterID{"ClusterID"};
// The connection's local address and the one the server saw: a buffer and,
// in and out, its length.
inline constexpr ClientResult<char, DWORD> kEthernetIp{"EthernetIp"};
inline constexpr ClientResult<char, DWORD> kInternetIp{"InternetIp"};

// ---- Properties of the engine ----
// Called with its context whenever a job reaches the default queue.
inline constexpr EngineSetting<PFN_JOBNOTIFY, void*> kJobNotify{"JobNotify"};
// A new configuration document, text and length.
inline constexpr EngineSetting<const char*, DWORD> kConfigXml{"ConfigXml"};
// Bytes sent and received over every connection.
inline constexpr EngineResult<DWORD> kBytesSend{"BytesSend"};
inline constexpr EngineResult<DWORD> kBytesRecv{"BytesRecv"};

}  // namespace names

// The client a job was made for, or NULL.
inline IClient* ClientOfJob(IJob* pJob) {
    return static_cast<IClient*>(ReadProperty(pJob, names::kJobClient));
}

}  // namespace roved
}  // namespace zav

#include "session_errors.h"

#include <cstdlib>

namespace {

struct ErrorRow {
    int nCode;
    const char* lpszText;
};

const ErrorRow kErrors[SESSION_ERROR_ROWS] = {
    {0, "\xB3\xC9\xB9\xA6"},                                            // 成功
    {-1, "\xCA\xA7\xB0\xDC"},                                           // 失败
    {-2, "\xB4\xB4\xBD\xA8\xCA\xA7\xB0\xDC"},                           // 创建失败
    {-3, "\xBF\xD5\xD6\xB8\xD5\xEB"},                                   // 空指针
    {-4, "\xCE\xDE\xB4\xCB\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2"},           // 无此错误信息
    {-5, "\xC4\xDA\xB4\xE6\xC9\xEA\xC7\xEB\xCA\xA7\xB0\xDC"},           // 内存申请失败
    {-11, "\xC7\xEB\xC7\xF3\xB3\xAC\xCA\xB1!"},                         // 请求超时!
    {-12, "\xB4\xED\xCE\xF3\xB5\xC4\xD6\xB8\xD5\xEB!"},                 // 错误的指针!
    {-1001, "Client\xB6\xD4\xCF\xF3\xB4\xB4\xBD\xA8\xCA\xA7\xB0\xDC"},  // Client对象创建失败
    {-1002, "\xCA\xB5\xC0\xFD\xB4\xB4\xBD\xA8\xCA\xA7\xB0\xDC"},        // 实例创建失败
    {-1003, "\xC6\xF4\xB6\xAF\xCA\xA7\xB0\xDC"},                        // 启动失败
    {-1004, "\xB4\xB4\xBD\xA8JOB\xCA\xA7\xB0\xDC"},                     // 创建JOB失败
    {-1005, "\xB4\xB4\xBD\xA8\xC1\xAC\xBD\xD3JOB\xCA\xA7\xB0\xDC"},     // 创建连接JOB失败
    {-1501,
     "\xCA\xC2\xBC\xFE\xD7\xB4\xCC\xAC\xB2\xE9\xD5\xD2\xCA\xA7\xB0\xDC"},  // 事件状态查找失败
    {-1502,
     "\xB7\xB5\xBB\xD8\xD6\xB5\xD7\xB4\xCC\xAC\xB2\xE9\xD5\xD2\xCA\xA7\xB0\xDC"},  // 返回值状态查找失败
    {-1503, "\xD4\xA4\xD4\xCB\xD0\xD0\xD7\xB4\xCC\xAC\xB4\xED\xCE\xF3"},   // 预运行状态错误
    {-1504, "\xBB\xA5\xB3\xE2\xD7\xB4\xCC\xAC\xD6\xD8\xC8\xEB"},           // 互斥状态重入
    {-1505, "\xCA\xC2\xBC\xFE\xD7\xB4\xCC\xAC\xB4\xED\xCE\xF3"},           // 事件状态错误
    {-1506, "\xD5\xFD\xD4\xDA\xB5\xC7\xC2\xBD,\xC7\xEB\xC9\xD4\xBA\xF3"},  // 正在登陆,请稍后
    {-1701, "\xBC\xD3\xD4\xD8\xC5\xE4\xD6\xC3\xCA\xA7\xB0\xDC"},           // 加载配置失败
    {-1702, "\xB1\xA3\xB4\xE6\xC5\xE4\xD6\xC3\xCA\xA7\xB0\xDC"},           // 保存配置失败
};

const ErrorRow& RowOf(int nNumber) {
    // |INT_MIN| does not fit an int: it is above 20 all the same.
    const long long n = std::llabs((long long)nNumber);
    return kErrors[n < SESSION_ERROR_ROWS ? n : 4];
}

}  // namespace

const char* GetErrorText(int nNumber) { return RowOf(nNumber).lpszText; }
int GetErrorCode(int nNumber) { return RowOf(nNumber).nCode; }

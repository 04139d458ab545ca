<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CountdownClock</name>
    <message>
        <source>时间到！</source>
        <translation>Time&apos;s up!</translation>
    </message>
</context>
<context>
    <name>CueMenu</name>
    <message numerus="yes">
        <source>%n 分钟</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 秒</source>
        <translation>
            <numerusform>%n second</numerusform>
            <numerusform>%n seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>时间到时闪烁</source>
        <translation>Flash when time&apos;s up</translation>
    </message>
    <message>
        <source>重复响铃</source>
        <translation>Repeat the alarm</translation>
    </message>
    <message>
        <source>不重复</source>
        <translation>Don&apos;t repeat</translation>
    </message>
    <message>
        <source>提前提醒</source>
        <translation>Warn before the end</translation>
    </message>
    <message>
        <source>不提醒</source>
        <translation>No warning</translation>
    </message>
    <message>
        <source>提醒时响一声</source>
        <translation>Beep at a warning</translation>
    </message>
    <message>
        <source>暂停时显示“已暂停”</source>
        <translation>Show “Paused” while paused</translation>
    </message>
    <message>
        <source>超时后继续计时</source>
        <translation>Keep counting after time&apos;s up</translation>
    </message>
    <message>
        <source>锁定：重置与关闭需按两次</source>
        <translation>Lock: press twice to reset or close</translation>
    </message>
    <message>
        <source>记住上次的时长</source>
        <translation>Remember the last duration</translation>
    </message>
    <message>
        <source>自定义，如 15m,5m</source>
        <translation>Custom, e.g. 15m,5m</translation>
    </message>
    <message>
        <source>屏幕</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>主屏幕</source>
        <translation>Primary screen</translation>
    </message>
    <message>
        <source>在窗口中显示 (F11)</source>
        <translation>Show in a window (F11)</translation>
    </message>
    <message>
        <source>所有屏幕</source>
        <translation>All screens</translation>
    </message>
    <message>
        <source>静止时隐藏指针</source>
        <translation>Hide the pointer when still</translation>
    </message>
    <message numerus="yes">
        <source>%n 分钟</source>
        <comment>every so many minutes</comment>
        <translation>
            <numerusform>Every minute</numerusform>
            <numerusform>Every %n minutes</numerusform>
        </translation>
    </message>
    <message>
        <source>主题</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>天蓝（默认）</source>
        <translation>Sky blue (default)</translation>
    </message>
    <message>
        <source>深色（高对比度）</source>
        <translation>Dark (high contrast)</translation>
    </message>
    <message>
        <source>浅色</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>自定义颜色</source>
        <translation>Custom colours</translation>
    </message>
    <message>
        <source>时间大小</source>
        <translation>Time size</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>屏幕宽度的 60%</source>
        <translation>60% of the screen width</translation>
    </message>
    <message>
        <source>屏幕宽度的 75%</source>
        <translation>75% of the screen width</translation>
    </message>
    <message>
        <source>铺满屏幕</source>
        <translation>Fill the screen</translation>
    </message>
</context>
<context>
    <name>Follower</name>
    <message>
        <source>未连接控制端</source>
        <translation>Not connected to the controller</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>GDI+ 初始化错误。程序即将关闭。</source>
        <translation>GDI+ failed to start. The program will now close.</translation>
    </message>
    <message>
        <source>初始化错误</source>
        <translation>Start-up error</translation>
    </message>
    <message>
        <source>再按一次以重置</source>
        <translation>Press again to reset</translation>
    </message>
    <message>
        <source>再按一次以关闭</source>
        <translation>Press again to close</translation>
    </message>
    <message>
        <source>再次启动以接受新的时长</source>
        <translation>Start again to take the new duration</translation>
    </message>
    <message>
        <source>Tidewell\n版本：%1 Beta\n\n作者：Tidewell 开发组\n\n[Tidewell 开源项目]</source>
        <translation>Tidewell\nVersion: %1 Beta\n\nAuthor: the Tidewell developers\n\n[The Tidewell open-source project]</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>按 ? 或 Shift+F1 查看按键与菜单的说明</source>
        <translation>Press ? or Shift+F1 to see the keys and the menu</translation>
    </message>
    <message>
        <source>作为控制器在网络上提供服务</source>
        <translation>Serve as a controller on the network</translation>
    </message>
    <message>
        <source>显示控制页的二维码…</source>
        <translation>Show the control page&apos;s QR code…</translation>
    </message>
</context>
<context>
    <name>Form2</name>
    <message>
        <source>设置时间</source>
        <translation>Set time</translation>
    </message>
    <message>
        <source>小时</source>
        <translation>Hours</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>Minutes</translation>
    </message>
</context>
<context>
    <name>KeysOverlay</name>
    <message>
        <source>空格、PageUp、PageDown</source>
        <translation>Space, Page Up, Page Down</translation>
    </message>
    <message>
        <source>开始或暂停</source>
        <translation>Start or pause</translation>
    </message>
    <message>
        <source>R、Backspace</source>
        <translation>R, Backspace</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Enter、T</source>
        <translation>Enter, T</translation>
    </message>
    <message>
        <source>设置时间</source>
        <translation>Set the time</translation>
    </message>
    <message>
        <source>+ 或 =、-</source>
        <translation>+ or =, -</translation>
    </message>
    <message>
        <source>加或减一分钟（Shift+- 减五分钟）</source>
        <translation>One minute more or less (Shift+- for five less)</translation>
    </message>
    <message>
        <source>Esc、B、.</source>
        <translation>Esc, B, .</translation>
    </message>
    <message>
        <source>停止响铃</source>
        <translation>Silence the alarm</translation>
    </message>
    <message>
        <source>F11</source>
        <translation>F11</translation>
    </message>
    <message>
        <source>全屏或窗口</source>
        <translation>Full screen or a window</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>?、Shift+F1</source>
        <translation>?, Shift+F1</translation>
    </message>
    <message>
        <source>显示本说明</source>
        <translation>Show this help</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>双击</source>
        <translation>Double-click</translation>
    </message>
    <message>
        <source>停止响铃并重置</source>
        <translation>Silence the alarm and reset</translation>
    </message>
    <message>
        <source>右键</source>
        <translation>Right-click</translation>
    </message>
    <message>
        <source>菜单：提醒、响铃、主题、时间大小、屏幕</source>
        <translation>Menu: warnings, alarm, theme, time size, screen</translation>
    </message>
    <message>
        <source>按键与菜单</source>
        <translation>Keys and menu</translation>
    </message>
    <message>
        <source>按任意键或单击关闭</source>
        <translation>Press any key or click to close</translation>
    </message>
</context>
<context>
    <name>PausedCaption</name>
    <message>
        <source>已暂停</source>
        <translation>Paused</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>控制页</source>
        <translation>Control page</translation>
    </message>
    <message>
        <source>用手机扫描以打开控制页：</source>
        <translation>Scan with a phone to open the control page:</translation>
    </message>
</context>
<context>
    <name>Shapes</name>
    <message>
        <source>参数无效。粗细应大于0。</source>
        <translation>Invalid value. The line width must be greater than 0.</translation>
    </message>
    <message>
        <source>参数错误！</source>
        <translation>Invalid value!</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>参数错误</source>
        <translation>Invalid value</translation>
    </message>
    <message>
        <source>参数错误！Width的值必须大于0。</source>
        <translation>Invalid value! Width must be greater than 0.</translation>
    </message>
    <message>
        <source>参数错误！Height的值必须大于0。</source>
        <translation>Invalid value! Height must be greater than 0.</translation>
    </message>
    <message>
        <source>参数错误！RoundSize的值必须大于等于0且小于%1和%2。</source>
        <translation>Invalid value! RoundSize must be at least 0 and less than %1 and %2.</translation>
    </message>
</context>
<context>
    <name>TimeAccessible</name>
    <message numerus="yes">
        <source>%n 小时</source>
        <translation>
            <numerusform>%n hour</numerusform>
            <numerusform>%n hours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 分钟</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 秒</source>
        <translation>
            <numerusform>%n second</numerusform>
            <numerusform>%n seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>倒计时</source>
        <translation>Countdown</translation>
    </message>
    <message>
        <source>已超时 %1</source>
        <translation>%1 over</translation>
    </message>
    <message>
        <source>时间到</source>
        <translation>Time&apos;s up</translation>
    </message>
    <message>
        <source>还剩 %1</source>
        <translation>%1 left</translation>
    </message>
</context>
</TS>
